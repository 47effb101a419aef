#pragma once

#include "session/Authentication.h"
#include "session/LogonMethod.h"
#include "session/Pop3Job.h"
#include "session/ReplyParsers.h"

#include <QStringList>

#include <memory>

struct Reply;

// The logon: greeting, CAPA (unless the account says "Keine"), STLS and the
// TLS handshake when the server offers it, then CAPA again over TLS (what was
// said in the clear is not trusted), the consent a logon in the clear needs,
// and the authentication step. "Automatisch" without STLS logs on in the
// clear only with the user's consent, and never to a server known to encrypt.
class LogonJob : public Pop3Job
{
public:
    // `capabilities` receives what the server says of itself; `runStatus` is
    // the status line's words for the run the logon opens.
    LogonJob(Pop3Connection& connection, SessionContext& session, ServerCapabilities& capabilities,
             const QString& runStatus);

    void Encrypted() override;

private:
    // Opens the connection and awaits the greeting.
    void Begin() override;
    void HandleGreeting(const Reply& reply);
    void SendCapa();
    void HandleCapaReply(const Reply& reply, const QString& text);
    void HandleStlsReply(const Reply& reply);
    bool KnownToEncrypt() const;
    bool OffersOAuth2() const;
    void RememberEncryption();
    void LogOnInClear();
    // The user's answer to logging on without encryption.
    // The consent is stored for the logon method it was asked for.
    void AnswerClearTextQuestion(bool agreed, const QString& server, quint16 port, LogonMethod method);
    void AskForClearText();
    void Authenticate();
    std::unique_ptr<Authentication> ChooseAuthentication();

    ServerCapabilities& capabilities_;
    QString runStatus_;
    std::unique_ptr<Authentication> authentication_;
    bool encrypted_ = false;
};
