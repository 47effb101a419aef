#include "DeletionJob.h"

#include "session/Pop3Connection.h"
#include "session/ReplyText.h"
#include "session/SessionNotes.h"

DeletionJob::Plan DeletionJob::PlanForRows(const std::vector<std::pair<qint32, qint32>>& marked, int rows,
                                           bool pipelining)
{
    Plan plan;
    plan.push_back({Step::Noop, 0, 0});
    auto next = marked.begin();
    for (qint32 position = 1; position <= rows; ++position) {
        if (next != marked.end() && next->first == position) {
            plan.push_back({Step::Dele, position, next->second});
            ++next;
            if (!pipelining)
                plan.push_back({Step::Noop, position, 0});
        } else if (!pipelining) {
            // In lock-step every row is paced by a NOOP of its own.
            plan.push_back({Step::Noop, position, 0});
        }
    }
    // Replies are matched to commands by their order alone: a NOOP after
    // the last DELE meets a refusal that slipped one place, never QUIT.
    if (pipelining)
        plan.push_back({Step::Noop, 0, 0});
    return plan;
}

DeletionJob::Plan DeletionJob::PlanForMatch(const DeletionMatch& match, bool pipelining)
{
    Plan plan;
    for (const DeletionMatch::Deletion& deletion : match.deletions) {
        plan.push_back({Step::Dele, deletion.position, deletion.number});
        if (!pipelining)
            plan.push_back({Step::Noop, deletion.position, 0});
    }
    if (pipelining && !match.deletions.empty())
        plan.push_back({Step::Noop, 0, 0});
    return plan;
}

DeletionJob::DeletionJob(Pop3Connection& connection, SessionContext& session, Plan plan)
    : Pop3Job(connection, session)
    , plan_(std::move(plan))
{
}

void DeletionJob::Begin()
{
    session_.SetStatusText(SessionNotes::tr("Die markierten Mails werden gelöscht ..."));
    session_.SetCurrentMessage(0);
    session_.SetPhase(SessionPhase::Deleting);
    Pop3Connection::Batch batch(connection_);
    Refill();
}

void DeletionJob::Refill()
{
    if (Ended() || quitting_)
        return;
    while (!plan_.empty() && connection_.CommandsInFlight() < connection_.WindowSize() && !Ended())
        IssueNext(); // a command refused when written ends the job
    if (Ended() || !plan_.empty() || connection_.AwaitsReply())
        return;
    // Every DELE was answered +OK. Anything more from the server would be a
    // reply to no command, and might be read as the reply to QUIT.
    if (connection_.HasUnreadBytes())
        return; // the arrival's end reports the surplus
    quitting_ = true;
    session_.SetPhase(SessionPhase::Quitting);
    connection_.Issue({.kind = CommandKind::Quit,
                       .line = "QUIT\r\n",
                       .done = [this](const Reply& reply, const QString&) { HandleQuitReply(reply); }});
}

void DeletionJob::IssueNext()
{
    const Step next = plan_.front();
    plan_.pop_front();
    if (next.kind == Step::Noop) {
        // NOOP cannot fail: a negative reply here answers another command,
        // perhaps a DELE whose refusal was taken for this NOOP's reply.
        connection_.Issue({.kind = CommandKind::Noop,
                           .line = "NOOP\r\n",
                           .message = next.position,
                           .done = [this, next](const Reply& reply, const QString&) {
                               session_.SetCurrentMessage(next.position);
                               if (!reply.ok)
                                   Fail({.kind = SessionFailure::Kind::RepliesOutOfStep,
                                         .serverWords = ServerWords(reply)});
                           }});
        return;
    }
    connection_.Issue({.kind = CommandKind::Dele,
                       .line = "DELE " + QByteArray::number(next.number) + "\r\n",
                       .message = next.position,
                       .done = [this, next](const Reply& reply, const QString&) {
                           HandleDeleReply(next.position, next.number, reply);
                       }});
}

void DeletionJob::HandleDeleReply(qint32 position, qint32 number, const Reply& reply)
{
    session_.SetCurrentMessage(position);
    if (reply.ok) {
        connection_.LogNote(SessionNotes::tr("Nachricht wurde gelöscht"));
        return;
    }
    if (reply.IsServerTrouble()) {
        Fail({.kind = SessionFailure::Kind::ServerTroubleDeleting, .serverWords = ServerWords(reply)});
        return;
    }
    Fail({.kind = SessionFailure::Kind::DeleRefused, .number = number});
}

void DeletionJob::HandleQuitReply(const Reply& reply)
{
    if (!reply.ok) {
        Fail({.kind = SessionFailure::Kind::QuitRefused});
        return;
    }
    connection_.LogNote(SessionNotes::tr("Verbindung wurde abgebaut"));
    Finished(JobOutcome::Completed());
}
