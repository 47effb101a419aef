#include "LogonJob.h"

#include "util/TrimBlanks.h"
#include "session/Pop3Connection.h"
#include "session/SaslLogon.h"
#include "session/SaslResponses.h"
#include "session/ServerTrust.h"
#include "session/SessionAccount.h"
#include "session/SessionMessages.h"
#include "session/SessionNotes.h"
#include "session/SessionView.h"
#include "session/UserPassLogon.h"
#include "util/ProgramInfo.h"
#include "util/WireText.h"

#include <algorithm>

LogonJob::LogonJob(Pop3Connection& connection, SessionContext& session, ServerCapabilities& capabilities,
                   const QString& runStatus)
    : Pop3Job(connection, session)
    , capabilities_(capabilities)
    , runStatus_(runStatus)
{
}

void LogonJob::Begin()
{
    const SessionAccount& account = session_.AccountInUse();
    const bool haveServer = !TrimBlanks(account.ServerName).isEmpty();
    const quint16 port = quint16(account.ServerPort);
    ServerTrust* trust = session_.Trust();
    capabilities_ = {};
    session_.SetPhase(SessionPhase::Greeting);
    session_.SetStatusText(SessionNotes::tr("Anmeldung an das Mailkonto läuft ..."));
    connection_.Open(haveServer ? account.ServerName : QString(), port, UsesImplicitTls(account.Security, port),
                     trust ? trust->PinnedCertificate(account.ServerName, port) : QByteArray(),
                     [this](const Reply& reply, const QString&) { HandleGreeting(reply); });
    session_.SetStatusText(runStatus_);
    const QString crLf = QStringLiteral("\r\n");
    connection_.Log(QString(90, QLatin1Char('_')) + crLf, LogColour::Black);
    connection_.Log(QStringLiteral("--> Connecting to ") + account.ServerName + QStringLiteral(", Port ")
                        + QString::number(account.ServerPort) + crLf + crLf,
                    LogColour::Red);
    if (!haveServer)
        Fail({.kind = SessionFailure::Kind::NoServer});
}

void LogonJob::HandleGreeting(const Reply& reply)
{
    if (!reply.ok) {
        Fail({.kind = SessionFailure::Kind::GreetingRefused});
        return;
    }
    connection_.LogNote(SessionNotes::tr("Verbindung zum Server steht"));
    // A token needs a mechanism from CAPA, which carries no account data.
    const SessionAccount& account = session_.AccountInUse();
    if (account.Security == ConnectionSecurity::None && account.Logon != LogonMethod::OAuth2) {
        Authenticate();
        return;
    }
    SendCapa();
}

void LogonJob::SendCapa()
{
    session_.SetPhase(SessionPhase::Capa);
    connection_.Issue({.kind = CommandKind::Capa,
                       .line = "CAPA\r\n",
                       .shape = ReplyShape::List,
                       .maxReplyBytes = MaxCapaReplyLength,
                       .done = [this](const Reply& reply, const QString& text) { HandleCapaReply(reply, text); }});
}

void LogonJob::HandleCapaReply(const Reply& reply, const QString& text)
{
    // Each CAPA reply replaces what the one before said.
    capabilities_ = reply.ok ? ReadCapaReply(text) : ServerCapabilities {};
    const SessionAccount& account = session_.AccountInUse();
    if (account.Security == ConnectionSecurity::None) {
        // "Keine" is the user's choice: no STLS and no question.
        Authenticate();
        return;
    }
    if (!encrypted_ && capabilities_.stls) {
        RememberEncryption();
        session_.SetPhase(SessionPhase::Stls);
        connection_.Issue({.kind = CommandKind::Stls,
                           .line = "STLS\r\n",
                           .done = [this](const Reply& reply, const QString&) { HandleStlsReply(reply); }});
        return;
    }
    // Only what the server says on the connection that carries the session counts.
    if (encrypted_) {
        connection_.SetPipelining(capabilities_.pipelining);
        Authenticate();
        return;
    }
    if (account.Security == ConnectionSecurity::StartTls) {
        Fail({.kind = SessionFailure::Kind::NoStartTls});
        return;
    }
    // Anyone on the way can take STLS out of the CAPA reply. A server that
    // encrypted before is not believed when it suddenly cannot; any other is
    // used in the clear only with the user's consent.
    const quint16 port = quint16(account.ServerPort);
    if (KnownToEncrypt()) {
        Fail({.kind = SessionFailure::Kind::EncryptionWithdrawn, .number = port});
        return;
    }
    // Nothing to ask about when no logon the server offers would follow.
    if (account.Logon == LogonMethod::OAuth2 && !OffersOAuth2()) {
        Fail({.kind = SessionFailure::Kind::NoOAuth2Logon});
        return;
    }
    ServerTrust* trust = session_.Trust();
    if (trust && trust->ClearTextAllowed(account.ServerName, port, account.Logon)) {
        LogOnInClear();
        return;
    }
    AskForClearText();
}

bool LogonJob::KnownToEncrypt() const
{
    ServerTrust* trust = session_.Trust();
    const quint16 port = quint16(session_.AccountInUse().ServerPort);
    const QStringList names = session_.TrustedNames();
    return trust && std::any_of(names.begin(), names.end(), [&](const QString& name) {
        return trust->KnownToEncrypt(name, port);
    });
}

// A server is remembered under the name the account gives and under the
// address this connection reached: another name for the same server, or
// another spelling of its address, must not make it a stranger that may
// suddenly go without encryption.
void LogonJob::RememberEncryption()
{
    ServerTrust* trust = session_.Trust();
    if (!trust)
        return;
    for (const QString& name : session_.TrustedNames())
        trust->RememberEncryption(name, quint16(session_.AccountInUse().ServerPort));
}

void LogonJob::LogOnInClear()
{
    connection_.LogNote(session_.AccountInUse().Logon == LogonMethod::OAuth2
                            ? SessionNotes::tr("WARNUNG: Der Server bietet keine Verschlüsselung an - Postfachname "
                                               "und Zugangsschlüssel werden unverschlüsselt übertragen")
                            : SessionNotes::tr("WARNUNG: Der Server bietet keine Verschlüsselung an - Postfachname "
                                               "und Passwort werden unverschlüsselt übertragen"));
    connection_.SetPipelining(capabilities_.pipelining);
    Authenticate();
}

// The connection stays open while the user decides; the question is asked
// from the event loop, and the logon goes on only if it has not ended
// meanwhile.
void LogonJob::AskForClearText()
{
    session_.SetPhase(SessionPhase::Consent);
    connection_.StopWatchdog();
    const QString server = session_.AccountInUse().ServerName;
    const quint16 port = quint16(session_.AccountInUse().ServerPort);
    const LogonMethod method = session_.AccountInUse().Logon;
    const MessageRequest request {MessageIcon::Question, MessageButtons::YesNo, ProgramName(),
                                  ClearTextQuestion(server, port, method), MessageAnswer::No};
    SessionView& view = session_.View();
    QMetaObject::invokeMethod(
        &connection_,
        [this, &view, running = Liveness(), request, server, port, method] {
            view.InTurn([this, &view, running, request, server, port, method] {
                if (!running())
                    return; // the logon ended while another question was open
                const bool agreed = view.ShowMessage(request) == MessageAnswer::Yes;
                if (!running())
                    return; // the logon ended while the question was open
                AnswerClearTextQuestion(agreed, server, port, method);
            });
        },
        Qt::QueuedConnection);
}

void LogonJob::AnswerClearTextQuestion(bool agreed, const QString& server, quint16 port, LogonMethod method)
{
    if (!agreed) {
        connection_.LogNote(method == LogonMethod::OAuth2
                                ? SessionNotes::tr("Anmeldung abgebrochen; Postfachname und Zugangsschlüssel wurden "
                                                   "nicht gesendet")
                                : SessionNotes::tr("Anmeldung abgebrochen; Postfachname und Passwort wurden nicht "
                                                   "gesendet"));
        Finished(JobOutcome::Cancelled(SessionNotes::tr("Anmeldung abgebrochen: keine verschlüsselte Verbindung")));
        return;
    }
    ServerTrust* trust = session_.Trust();
    if (trust && !trust->AllowClearText(server, port, method))
        connection_.LogNote(SessionNotes::tr("Ihre Zustimmung konnte nicht gespeichert werden; Mailvane fragt "
                                             "beim nächsten Mal erneut"));
    Pop3Connection::Batch batch(connection_);
    LogOnInClear();
}

void LogonJob::HandleStlsReply(const Reply& reply)
{
    if (!reply.ok) {
        Fail({.kind = SessionFailure::Kind::StlsRefused});
        return;
    }
    // The handshake must follow the reply's own line directly.
    if (connection_.HasUnreadBytes()) {
        Fail({.kind = SessionFailure::Kind::InjectedText});
        return;
    }
    session_.SetPhase(SessionPhase::Handshake);
    connection_.StartHandshake();
}

void LogonJob::Encrypted()
{
    encrypted_ = true;
    RememberEncryption();
    if (session_.CurrentPhase() == SessionPhase::Handshake) {
        Pop3Connection::Batch batch(connection_);
        connection_.EndHandshake();
        // What the server said before TLS may have been changed on the way.
        SendCapa();
    }
}

void LogonJob::Authenticate()
{
    authentication_ = ChooseAuthentication();
    if (authentication_)
        authentication_->Start([this](const JobOutcome& outcome) { Finished(outcome); });
}

bool LogonJob::OffersOAuth2() const
{
    return capabilities_.sasl.contains(QLatin1String("OAUTHBEARER")) || capabilities_.sasl.contains(QLatin1String("XOAUTH2"));
}

// Only what the server offers is tried. Without CAPA ("Keine") a password
// goes with USER and PASS, the one logon every server knows.
std::unique_ptr<Authentication> LogonJob::ChooseAuthentication()
{
    const SessionAccount& account = session_.AccountInUse();
    const QStringList& sasl = capabilities_.sasl;
    if (account.Logon == LogonMethod::OAuth2) {
        const quint16 port = quint16(account.ServerPort);
        // The provider's mechanism where the server offers it; else OAUTHBEARER first.
        const bool wantsXOAuth2 = account.SaslMechanism.compare(QLatin1String("XOAUTH2"), Qt::CaseInsensitive) == 0
            && sasl.contains(QLatin1String("XOAUTH2"));
        if (!wantsXOAuth2 && sasl.contains(QLatin1String("OAUTHBEARER")))
            return std::make_unique<SaslLogon>(
                connection_, session_, "OAUTHBEARER",
                OAuthBearerResponse(account.MailboxName, account.ServerName, port, account.AccessToken), "AQ==");
        if (OffersOAuth2())
            return std::make_unique<SaslLogon>(connection_, session_, "XOAUTH2",
                                               XOAuth2Response(account.MailboxName, account.AccessToken), "");
        Fail({.kind = SessionFailure::Kind::NoOAuth2Logon});
        return nullptr;
    }
    if (capabilities_.answered && !capabilities_.offersUser && sasl.contains(QLatin1String("PLAIN")))
        return std::make_unique<SaslLogon>(connection_, session_, "PLAIN",
                                           PlainResponse(account.MailboxName, account.MailboxPassword), "*");
    return std::make_unique<UserPassLogon>(connection_, session_);
}
