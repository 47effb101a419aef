/*
 * Finds the marked rows' messages again after a new logon. UIDL and then LIST are issued, and
 * their parsed replies go to MatchMarkedMessages, which writes into the caller's DeletionMatch.
 * When a gone row carries a header key and ListedIdsRenamed holds, each current message's header
 * is read with TOP n 0 and gone rows are matched by header identity. Each message found that way
 * is then read with TOP n 25 for ConfirmFoundByHeader. Refill, called after every reply, keeps the
 * window full and calls StageDone once no reply is awaited; Finish logs the counts and completes
 * the job.
 */
#include "MatchingJob.h"

#include "messages/HeaderIdentity.h"
#include "messages/AccountRows.h"
#include "session/Pop3Connection.h"
#include "session/ReplyText.h"
#include "session/SessionNotes.h"

#include <QSet>

#include <algorithm>

// The marked messages are moved in, while listed and match stay references, so both must outlive
// the job; the result is written straight into match.
MatchingJob::MatchingJob(Pop3Connection& connection, SessionContext& session, std::vector<MarkedMessage> marked,
                         const UidlReply& listed, DeletionMatch& match)
    : Pop3Job(connection, session)
    , marked_(std::move(marked))
    , listed_(listed)
    , match_(match)
{
}

void MatchingJob::Begin()
{
    // Resetting before any command means a failure at UIDL or LIST leaves the caller an empty
    // match.
    match_ = {};
    session_.SetPhase(SessionPhase::Matching);
    // LIST is issued only from the UIDL handler, so current_ is filled before HandleList uses it.
    connection_.Issue({.kind = CommandKind::Uidl,
                       .line = "UIDL\r\n",
                       .shape = ReplyShape::List,
                       .maxReplyBytes = MaxListReplyLength,
                       .done = [this](const Reply& reply, const QString& text) {
                           if (!reply.ok) {
                               Fail({.kind = SessionFailure::Kind::NoIdsAfterNewLogon});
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
        Fail({.kind = SessionFailure::Kind::ListRefused, .serverWords = ServerWords(reply)});
        return;
    }
    currentSizes_ = ReadListReply(text);
    // goneRows holds indices into marked_, which the check below reads.
    match_ = MatchMarkedMessages(marked_, listed_, current_, currentSizes_);
    // True when at least one row whose id is gone carries a header key; without such a row, header
    // matching could find nothing.
    const bool anyByHeader = std::any_of(match_.goneRows.begin(), match_.goneRows.end(),
                                         [this](int index) { return !marked_.at(index).headerKey.isEmpty(); });
    // While the server names ids of the listing, its ids are stable: the
    // rows whose ids are gone were deleted meanwhile.
    if (!anyByHeader || !ListedIdsRenamed(listed_, current_)) {
        Finish();
        return;
    }
    // Every message's header, for an identity must be unique on the server.
    for (auto it = currentSizes_.sizes.cbegin(); it != currentSizes_.sizes.cend(); ++it)
        toRead_.push_back(it.key());
    // Sorted in descending order so that popping from the back sends ascending numbers: {3,1,2}
    // becomes {3,2,1} and goes out as 1, 2, 3.
    std::sort(toRead_.begin(), toRead_.end(), std::greater<>()); // taken from the back
    // While stage_ is Ids, Refill sends nothing, so the listener's calls after the UIDL and LIST
    // replies are harmless.
    stage_ = Stage::Headers;
    //: %1 the number of marked messages whose unique ids the server no longer lists
    connection_.LogNote(SessionNotes::tr("Kennungen nicht wiedergefunden: %1; die Kopfzeilen der Nachrichten werden "
                                         "verglichen")
                            .arg(match_.goneRows.size()));
    Refill();
}

void MatchingJob::Refill()
{
    if (Ended() || stage_ == Stage::Ids)
        return;
    // Texts are read as the listing read them (ListingJob), to be compared.
    const QByteArray lines = stage_ == Stage::Headers ? " 0\r\n" : " 25\r\n";
    // Stops at the window (one command unless pipelining), at a refusal or at the job's end; the
    // remaining numbers go out on later Refill calls, one per reply handled.
    while (!toRead_.empty() && !topRefused_ && connection_.CommandsInFlight() < connection_.WindowSize()
           && !Ended()) {
        const qint32 number = toRead_.back();
        toRead_.pop_back();
        connection_.Issue({.kind = CommandKind::Top,
                           .line = "TOP " + QByteArray::number(number) + lines,
                           .shape = ReplyShape::List,
                           .maxReplyBytes = MaxTopReplyLength,
                           .message = number,
                           .done = [this, number](const Reply& reply, const QString& text) {
                               HandleTop(number, reply, text);
                           }});
    }
    // The stage ends only when no reply is outstanding, so StageDone sees every TOP reply that was
    // sent.
    if (Ended() || connection_.AwaitsReply())
        return;
    if (toRead_.empty() || topRefused_)
        StageDone();
}

void MatchingJob::HandleTop(qint32 number, const Reply& reply, const QString& text)
{
    session_.SetCurrentMessage(number);
    if (!reply.ok) {
        // Without every header no identity is known to be unique: none counts.
        if (!topRefused_)
            connection_.LogNote(SessionNotes::tr("Kopfzeilen nicht lesbar; es wird nur nach Kennung gelöscht"));
        // This stops further TOP commands and makes StageDone pass false for uniqueness, so header
        // matches cannot count as sure.
        topRefused_ = true;
        return;
    }
    if (stage_ == Stage::Headers)
        currentKeys_.insert(number, HeaderIdentityKey(text));
    else
        currentTexts_.insert(number, text);
}

void MatchingJob::StageDone()
{
    if (stage_ == Stage::Headers) {
        // nullopt when any row lacks stored text; an empty hash is then passed together with the
        // false flag.
        const std::optional<QHash<QString, int>> listedKeys = ListedHeaderKeys();
        MatchGoneRowsByHeader(match_, marked_, listedKeys.value_or(QHash<QString, int>()), listed_, current_,
                              currentSizes_, currentKeys_, !topRefused_ && listedKeys.has_value());
        for (const DeletionMatch::Deletion& deletion : match_.deletions) {
            if (deletion.byHeader)
                toRead_.push_back(deletion.number);
        }
        // With no deletion found by header there is nothing to confirm, and the job finishes.
        if (!toRead_.empty()) {
            std::sort(toRead_.begin(), toRead_.end(), std::greater<>());
            stage_ = Stage::Texts;
            //: %1 the number of marked messages found by their header lines
            connection_.LogNote(SessionNotes::tr("Anhand der Kopfzeilen gefunden: %1; ihr Text wird mit der Liste "
                                                 "verglichen")
                                    .arg(toRead_.size()));
            Refill();
            return;
        }
    } else if (stage_ == Stage::Texts) {
        // Keyed by row position from the stored listing texts, while currentTexts_ is keyed by
        // message number; each deletion links the two.
        QHash<int, QString> listedTexts;
        for (const DeletionMatch::Deletion& deletion : match_.deletions) {
            if (deletion.byHeader)
                listedTexts.insert(deletion.position, session_.Table().StoredText(deletion.position));
        }
        ConfirmFoundByHeader(match_, listedTexts, currentTexts_);
    }
    Finish();
}

// The rows still hold the listing the marks were made in.
std::optional<QHash<QString, int>> MatchingJob::ListedHeaderKeys()
{
    QHash<QString, int> keys;
    const AccountRows& table = session_.Table();
    // Row positions run from 1 to NumberOfRows inclusive.
    for (int position = 1; position <= table.NumberOfRows(); ++position) {
        const QString text = table.StoredText(position);
        if (text.isEmpty())
            return std::nullopt; // its TOP never came: it may carry any identity
        const QString key = HeaderIdentityKey(text);
        // Rows with an empty key are not counted; two rows sharing one key give it a count of 2,
        // which marks it as not unique.
        if (!key.isEmpty())
            ++keys[key];
    }
    return keys;
}

void MatchingJob::Finish()
{
    //: %1 messages found of %2 marked
    connection_.LogNote(SessionNotes::tr("Markierte Nachrichten wiedergefunden: %1 von %2")
                            .arg(match_.deletions.size())
                            .arg(marked_.size())
                        + (match_.foundByHeader > 0
                               //: %1 of the messages found, by their header lines
                               ? SessionNotes::tr(" (%1 anhand der Kopfzeilen)").arg(match_.foundByHeader)
                               : QString()));
    // Finished ignores the call when the job has already ended.
    Finished(JobOutcome::Completed());
}
