#pragma once

#include "session/SessionFailure.h"
#include "session/SessionPhase.h"

#include <QString>
#include <QStringList>

class AccountRows;
class Pop3Connection;
class ServerTrust;
class SessionView;
struct SessionAccount;

// What a job may ask of the session it runs for.
class SessionContext
{
public:
    virtual ~SessionContext() = default;

    // The account of the connection and of the rows it lists.
    virtual const SessionAccount& AccountInUse() const = 0;
    virtual ServerTrust* Trust() const = 0;
    // The rows of the session's account.
    virtual AccountRows& Table() = 0;
    virtual SessionView& View() = 0;
    // The account's server, and the address this connection reached.
    virtual QStringList TrustedNames() const = 0;

    virtual SessionPhase CurrentPhase() const = 0;
    virtual void SetPhase(SessionPhase phase) = 0;
    virtual void SetCurrentMessage(qint32 number) = 0;
    virtual void SetStatusText(const QString& text) = 0;
    // The list's caption names the number of rows shown.
    virtual void ShowRowCount() = 0;
    // Ends the session without QUIT; the message box follows from the event loop.
    virtual void Abort(const SessionFailure& failure) = 0;
    // Ends the session as a failure does, without a message box.
    virtual void EndQuietly() = 0;
};

// A job on the connection: it sends commands, handles their replies, and
// ends by calling back its session (done), or with a failure value through
// SessionContext::Abort. The session runs one job at a time.
class Pop3Job
{
public:
    Pop3Job(Pop3Connection& connection, SessionContext& session)
        : connection_(connection)
        , session_(session)
    {
    }
    virtual ~Pop3Job() = default;
    Pop3Job(const Pop3Job&) = delete;
    Pop3Job& operator=(const Pop3Job&) = delete;

    virtual void Start() = 0;
    // After every reply handled: send what the window allows.
    virtual void Refill() {}
    // The TLS handshake finished.
    virtual void Encrypted() {}

protected:
    Pop3Connection& connection_;
    SessionContext& session_;
};
