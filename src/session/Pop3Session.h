#pragma once

#include "session/ConnectionSecurity.h"
#include "session/LogColour.h"
#include "session/Transport.h"
#include "util/WireText.h"

#include <QObject>
#include <QString>
#include <QTimer>

class CertificatePins;
class MessageTable;
class SessionView;

// The account of the next session: written by the login dialog or the
// command-line start, read by StartSession.
struct SessionAccount {
    QString ServerName;
    qint32 ServerPort = 0;
    QString MailboxName;
    QString MailboxPassword;
    ConnectionSecurity Security = ConnectionSecurity::Automatic;
};

// The POP3 session engine. Strictly lock-step: one command is outstanding at
// any moment, and what a reply means is decided by the step code alone.
//
// Step codes name the reply being waited for:
//   0 no session yet, 1000 greeting, 1001 USER, 1002 PASS, 1003 LIST n,
//   1004 TOP n 25, 2001 NOOP, 2002 DELE, 2003 QUIT,
//   1010 CAPA, 1011 STLS, 1012 TLS handshake after STLS (no command).
//
// Connection security: with TLS from the first byte the greeting arrives
// over TLS; otherwise, unless the account says "Keine", the greeting is
// followed by CAPA and, when the server offers it, STLS and the handshake,
// and only then USER (still logged with 1001).
//
// Logon and listing: greeting, USER, PASS, then LIST n / TOP n 25 for n = 1, 2,
// ... until the first LIST that is not positive; the connection then stays
// open for a deletion run (NOOP as pacing, DELE for every marked row, QUIT),
// after which the mailbox is read anew.
class Pop3Session : public QObject
{
    Q_OBJECT

public:
    static constexpr int TimeoutSeconds = 120;
    // Bounds against a broken or hostile server.
    static constexpr qsizetype MaxLineLength = 4 * 1024;
    static constexpr qsizetype MaxTopReplyLength = 4 * 1024 * 1024;
    static constexpr qsizetype MaxCapaReplyLength = 64 * 1024;
    static constexpr qint32 CapaStep = 1010;
    static constexpr qint32 StlsStep = 1011;
    static constexpr qint32 TlsHandshakeStep = 1012;

    Pop3Session(MessageTable& table, Transport& transport, SessionView& view, QObject* parent = nullptr);

    SessionAccount& Account() { return account_; }
    const SessionAccount& Account() const { return account_; }

    qint32 SessionStep() const { return sessionStep_; }
    qint32 CurrentMsgNo() const { return currentMsgNo_; }
    qint32 WaitSeconds() const { return waitSeconds_; }
    bool SessionIdle() const { return sessionIdle_; }
    const QString& ReplyBuffer() const { return replyBuffer_; }
    bool WatchdogRunning() const { return watchdogOn_; }

    // Where trusted certificates are remembered; without it none are.
    void SetCertificatePins(CertificatePins* pins) { pins_ = pins; }

    // Tests shorten the one-second tick of the watchdog.
    void SetTickInterval(int milliseconds) { tick_.setInterval(milliseconds); }

    void StartSession();
    void HandleServerReply(const QString& reply);
    void SendCommand(const QString& command);
    void SendNoop();
    void DeleteMarkedMessages();
    // Ends the connection without QUIT, as when the program ends: the server
    // then removes nothing.
    void CloseConnection();

    void AppendToLog(const QString& text, LogColour colour);
    void LogNote(const QString& note);
    void SetStatusText(const QString& text);
    void AbortSession(const QString& message);

    void StartWatchdog();
    void StopWatchdog();

private:
    void OnDataArrived(const QByteArray& bytes);
    void OnTransportFailed(Transport::Failure failure, const QString& detail);
    void OnTick();
    void OnEncrypted(const QString& description);
    void OnCertificateRejected(const QString& reasons, const QByteArray& sha256Hex);

    void HandleGreeting(const QString& reply);
    void SendUser();
    void HandleCapaReply(const QString& reply);
    void HandleStlsReply(const QString& reply);
    void AbortForInjectedText();
    void HandleUserReply(const QString& reply);
    void HandlePassReply(const QString& reply);
    void HandleListReply(const QString& reply);
    void HandleTopPiece(const QString& piece);
    void StoreCompleteTopReply();
    void EndOfListing();
    void HandleNoopReply();
    void HandleDeleReply(const QString& reply);
    void HandleQuitReply(const QString& reply);

    bool AwaitsSingleLineReply() const;
    bool CollectCapaReply(const QString& text);
    // Stops the session as every failure does, without the message box.
    void EndSessionAfterFailure();
    QString ServerDescription() const;

    MessageTable& table_;
    Transport& transport_;
    SessionView& view_;
    CertificatePins* pins_ = nullptr;
    QTimer tick_;
    WireTextDecoder decoder_;

    SessionAccount account_;
    qint32 sessionStep_ = 0;
    qint32 currentMsgNo_ = 0;
    qint32 waitSeconds_ = 0;
    bool watchdogOn_ = false;
    bool sessionIdle_ = false;
    bool encrypted_ = false;
    QString replyBuffer_;
    // Part of a single-line reply whose line end has not arrived yet.
    QString pendingLine_;
};
