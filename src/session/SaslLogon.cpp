/*
 * Drives one SASL AUTH exchange through reply callbacks. Begin sends AUTH either with the initial
 * response or without it. HandleChallenge answers the server's "+ " with the response.
 * HandleOutcome finishes on +OK, or answers an error continuation with errorAnswer_ and then
 * reports the refusal through Refused.
 */
#include "SaslLogon.h"

#include "session/Pop3Connection.h"
#include "session/ReplyText.h"
#include "session/SessionNotes.h"

SaslLogon::SaslLogon(Pop3Connection& connection, SessionContext& session, const QByteArray& mechanism,
                     const QByteArray& initialResponse, const QByteArray& errorAnswer)
    : Authentication(connection, session)
    , mechanism_(mechanism)
    , response_(initialResponse)
    , errorAnswer_(errorAnswer)
{
}

void SaslLogon::Begin()
{
    session_.SetPhase(SessionPhase::Pass);
    const QByteArray command = "AUTH " + mechanism_;
    const QByteArray oneLine = command + ' ' + response_ + "\r\n";
    // The bound counts the CR LF. With "PLAIN" the command is 10 bytes, so a response of up to 242
    // bytes stays on the line. hiddenFrom 11 is the offset just past the space, where the response
    // starts.
    if (oneLine.size() <= MaxCommandLine) {
        connection_.Issue({.kind = CommandKind::Auth,
                           .line = oneLine,
                           .hiddenFrom = command.size() + 1,
                           .done = [this](const Reply& reply, const QString&) { HandleOutcome(reply); }});
        return;
    }
    connection_.Issue({.kind = CommandKind::Auth,
                       .line = command + "\r\n",
                       .done = [this](const Reply& reply, const QString&) { HandleChallenge(reply); }});
}

void SaslLogon::HandleChallenge(const Reply& reply)
{
    // Any reply other than a continuation, +OK included, ends the logon as refused.
    if (!reply.IsContinuation()) {
        Refused(reply);
        return;
    }
    // hiddenFrom 0, because the whole line is the response.
    connection_.Issue({.kind = CommandKind::Auth,
                       .line = response_ + "\r\n",
                       .hiddenFrom = 0,
                       .done = [this](const Reply& reply, const QString&) { HandleOutcome(reply); }});
}

void SaslLogon::HandleOutcome(const Reply& reply)
{
    if (reply.ok) {
        connection_.LogNote(SessionNotes::tr("Anmeldung akzeptiert"));
        Finished(JobOutcome::Completed());
        return;
    }
    // An error continuation is answered only while serverError_ is still null, as it is after
    // construction.
    if (reply.IsContinuation() && serverError_.isNull()) {
        // The server's reason, then the answer the mechanism requires; the
        // "-ERR" follows.
        const QByteArray challenge = StripCrLf(QString::fromLatin1(reply.status)).trimmed().mid(1).trimmed().toLatin1();
        serverError_ = PrintableText(QString::fromUtf8(QByteArray::fromBase64(challenge)).left(200));
        connection_.Issue({.kind = CommandKind::Auth,
                           .line = errorAnswer_ + "\r\n",
                           .done = [this](const Reply& reply, const QString&) { HandleOutcome(reply); }});
        return;
    }
    Refused(reply);
}

void SaslLogon::Refused(const Reply& reply)
{
    QString words = ServerWords(reply);
    if (!serverError_.isEmpty())
        words += QStringLiteral(" (") + serverError_ + QStringLiteral(")");
    // detail carries the mechanism, which SessionFailure::Category reads to tell a password
    // refusal from a token refusal.
    Fail({.kind = SessionFailure::Kind::AuthRefused, .serverWords = words, .detail = QString::fromLatin1(mechanism_)});
}
