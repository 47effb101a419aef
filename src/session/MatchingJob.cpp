#include "MatchingJob.h"

#include "session/Pop3Connection.h"
#include "session/ReplyText.h"

MatchingJob::MatchingJob(Pop3Connection& connection, SessionContext& session, std::vector<MarkedMessage> marked,
                         const UidlReply& listed, Done done)
    : Pop3Job(connection, session)
    , marked_(std::move(marked))
    , listed_(listed)
    , done_(std::move(done))
{
}

void MatchingJob::Start()
{
    session_.SetPhase(SessionPhase::Matching);
    connection_.Issue({.kind = CommandKind::Uidl,
                       .line = "UIDL\r\n",
                       .shape = ReplyShape::List,
                       .maxReplyBytes = MaxListReplyLength,
                       .done = [this](const Reply& reply, const QString& text) {
                           if (!reply.ok) {
                               session_.Abort({.kind = SessionFailure::Kind::NoIdsAfterNewLogon});
                               return;
                           }
                           current_ = ReadUidlReply(text);
                           connection_.Issue({.kind = CommandKind::List,
                                              .line = "LIST\r\n",
                                              .shape = ReplyShape::List,
                                              .maxReplyBytes = MaxListReplyLength,
                                              .done = [this](const Reply& reply, const QString& text) {
                                                  HandleList(reply, text);
                                              }});
                       }});
}

void MatchingJob::HandleList(const Reply& reply, const QString& text)
{
    if (!reply.ok) {
        session_.Abort({.kind = SessionFailure::Kind::ListRefused, .serverWords = ServerWords(reply)});
        return;
    }
    const DeletionMatch match = MatchMarkedMessages(marked_, listed_, current_, ReadListReply(text));
    connection_.LogNote(QStringLiteral("Markierte Nachrichten wiedergefunden: ") + QString::number(match.deletions.size())
                        + QStringLiteral(" von ") + QString::number(marked_.size()));
    std::vector<std::pair<qint32, qint32>> found;
    for (const DeletionMatch::Deletion& deletion : match.deletions)
        found.push_back({deletion.position, deletion.number});
    done_(match, DeletionJob::PlanForMatches(found, connection_.Pipelining()));
}
