#include "MatchingJob.h"

#include "messages/HeaderIdentity.h"
#include "messages/AccountRows.h"
#include "session/Pop3Connection.h"
#include "session/ReplyText.h"

#include <QSet>

#include <algorithm>
#include <QCoreApplication>

namespace {

// The context of these texts in the translation (translations/).
struct SessionNotes
{
    Q_DECLARE_TR_FUNCTIONS(SessionNotes)
};

} // namespace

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
    currentSizes_ = ReadListReply(text);
    const ListReply& sizes = currentSizes_;
    match_ = MatchMarkedMessages(marked_, listed_, current_, sizes);
    const bool anyByHeader = std::any_of(match_.goneRows.begin(), match_.goneRows.end(),
                                         [this](int index) { return !marked_.at(index).headerKey.isEmpty(); });
    // A message the server renamed carries an id the listing did not name;
    // without one, the rows whose ids are gone were deleted meanwhile.
    const QSet<QByteArray> listedIds(listed_.ids.cbegin(), listed_.ids.cend());
    const bool anyNewId = std::any_of(current_.ids.cbegin(), current_.ids.cend(),
                                      [&listedIds](const QByteArray& id) { return !listedIds.contains(id); });
    if (!anyByHeader || !anyNewId) {
        Finish();
        return;
    }
    // Every message's header, for an identity must be unique on the server.
    for (auto it = sizes.sizes.cbegin(); it != sizes.sizes.cend(); ++it)
        headersToRead_.push_back(it.key());
    std::sort(headersToRead_.begin(), headersToRead_.end(), std::greater<>()); // taken from the back
    readingHeaders_ = true;
    //: %1 the number of marked messages whose unique ids the server no longer lists
    connection_.LogNote(SessionNotes::tr("Kennungen nicht wiedergefunden: %1; die Kopfzeilen der Nachrichten werden "
                                         "verglichen")
                            .arg(match_.goneRows.size()));
    Refill();
}

void MatchingJob::Refill()
{
    if (!readingHeaders_ || finished_)
        return;
    const quint64 generation = connection_.Generation();
    while (!headersToRead_.empty() && !headerRefused_ && connection_.CommandsInFlight() < connection_.WindowSize()
           && generation == connection_.Generation()) {
        const qint32 number = headersToRead_.back();
        headersToRead_.pop_back();
        connection_.Issue({.kind = CommandKind::Top,
                           .line = "TOP " + QByteArray::number(number) + " 0\r\n",
                           .shape = ReplyShape::List,
                           .maxReplyBytes = MaxTopReplyLength,
                           .message = number,
                           .done = [this, number](const Reply& reply, const QString& text) {
                               HandleHeader(number, reply, text);
                           }});
    }
    if (generation != connection_.Generation() || connection_.AwaitsReply())
        return;
    if (headersToRead_.empty() || headerRefused_)
        Finish();
}

void MatchingJob::HandleHeader(qint32 number, const Reply& reply, const QString& text)
{
    session_.SetCurrentMessage(number);
    if (!reply.ok) {
        // Without every header no identity is known to be unique: none counts.
        if (!headerRefused_)
            connection_.LogNote(SessionNotes::tr("Kopfzeilen nicht lesbar; es wird nur nach Kennung gelöscht"));
        headerRefused_ = true;
        return;
    }
    currentKeys_.insert(number, HeaderIdentityKey(text));
}

// The rows still hold the listing the marks were made in.
std::optional<QHash<QString, int>> MatchingJob::ListedHeaderKeys()
{
    QHash<QString, int> keys;
    const AccountRows& table = session_.Table();
    for (int position = 1; position <= table.NumberOfRows(); ++position) {
        const QString text = table.StoredText(position);
        if (text.isEmpty())
            return std::nullopt; // its TOP never came: it may carry any identity
        const QString key = HeaderIdentityKey(text);
        if (!key.isEmpty())
            ++keys[key];
    }
    return keys;
}

void MatchingJob::Finish()
{
    finished_ = true;
    if (readingHeaders_) {
        const std::optional<QHash<QString, int>> listedKeys = ListedHeaderKeys();
        MatchGoneRowsByHeader(match_, marked_, listedKeys.value_or(QHash<QString, int>()), listed_, current_,
                              currentSizes_, currentKeys_, !headerRefused_ && listedKeys.has_value());
    }
    //: %1 messages found of %2 marked
    connection_.LogNote(SessionNotes::tr("Markierte Nachrichten wiedergefunden: %1 von %2")
                            .arg(match_.deletions.size())
                            .arg(marked_.size())
                        + (match_.foundByHeader > 0
                               //: %1 of the messages found, by their header lines
                               ? SessionNotes::tr(" (%1 anhand der Kopfzeilen)").arg(match_.foundByHeader)
                               : QString()));
    std::vector<std::pair<qint32, qint32>> found;
    for (const DeletionMatch::Deletion& deletion : match_.deletions)
        found.push_back({deletion.position, deletion.number});
    done_(match_, DeletionJob::PlanForMatches(found, connection_.Pipelining()));
}
