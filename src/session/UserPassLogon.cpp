/*
 * Logs on with USER, then PASS: Begin sends the mailbox name, the USER reply's handler sends the
 * password only after an OK, and the PASS reply's handler finishes the job. A refused reply at
 * either step ends the logon with its own failure kind (UserRefused or PassRefused).
 */
#include "UserPassLogon.h"

#include "session/Pop3Connection.h"
#include "session/SessionAccount.h"
#include "session/SessionNotes.h"

void UserPassLogon::Begin()
{
    session_.SetPhase(SessionPhase::User);
    connection_.Issue({.kind = CommandKind::User,
                       .line = EncodeWireText(QStringLiteral("USER ") + session_.AccountInUse().MailboxName
                                              + QStringLiteral("\r\n")),
                       .done = [this](const Reply& reply, const QString&) { HandleUserReply(reply); }});
}

void UserPassLogon::HandleUserReply(const Reply& reply)
{
    if (!reply.ok) {
        Fail({.kind = SessionFailure::Kind::UserRefused});
        return;
    }
    connection_.LogNote(SessionNotes::tr("Postfachname akzeptiert"));
    session_.SetPhase(SessionPhase::Pass);
    // The password starts at offset 5, right after "PASS ", which is where hiddenFrom points.
    connection_.Issue({.kind = CommandKind::Pass,
                       .line = EncodeWireText(QStringLiteral("PASS ") + session_.AccountInUse().MailboxPassword
                                              + QStringLiteral("\r\n")),
                       .hiddenFrom = 5,
                       .done = [this](const Reply& reply, const QString&) { HandlePassReply(reply); }});
}

void UserPassLogon::HandlePassReply(const Reply& reply)
{
    // Only PASS's reply shows whether the mailbox name and password together were accepted.
    if (!reply.ok) {
        Fail({.kind = SessionFailure::Kind::PassRefused});
        return;
    }
    connection_.LogNote(SessionNotes::tr("Passwort akzeptiert"));
    Finished(JobOutcome::Completed());
}
