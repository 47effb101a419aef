/*
 * Judges rows by the provider's verdict and the learned filter score, and teaches the filter from
 * rows. Enqueue puts rows in a queue that a zero-interval single-shot timer drains in slices of
 * about 2 ms, so the event loop keeps serving the protocol; JudgePending drains the rest at once.
 * Each queued entry keeps the row's identity, and a judgement is written back only while the row
 * at that position still has it. After a successful learning step, every row is judged anew.
 */
#include "SpamJudge.h"

#include "messages/MarkingRules.h"
#include "messages/MessageTable.h"
#include "messages/SpamTokens.h"
#include "util/WireText.h"

#include <QElapsedTimer>

#include <cmath>

namespace {

// How long one turn of judging may keep the event loop from other work.
constexpr qint64 IdleSliceNanoseconds = 2'000'000;

} // namespace

SpamJudge::SpamJudge(SpamFilter& filter)
    : filter_(filter)
{
    idleTimer_.setSingleShot(true);
    idleTimer_.setInterval(0);
    QObject::connect(&idleTimer_, &QTimer::timeout, [this] { JudgeWhileIdle(); });
}

void SpamJudge::Enqueue(MessageTable& table, int position, const QByteArray& reply, const DecodedHeader& decoded)
{
    // The identity is taken now: if the table is refilled before the turn comes, the position may
    // name another message, and JudgeFirstPending then drops the entry.
    pending_.push_back({&table, position, table.Identity(position), reply, decoded});
    // One pending timer start covers every row queued before it fires.
    if (!idleTimer_.isActive())
        idleTimer_.start();
}

void SpamJudge::JudgeFirstPending()
{
    const PendingRow row = std::move(pending_.front());
    pending_.pop_front();
    // The rows may have been read anew since.
    if (row.table->Identity(row.position) == row.identity)
        row.table->SetJudgement(row.position, Judge(DecodeWireText(row.reply), &row.decoded));
}

void SpamJudge::JudgeWhileIdle()
{
    QElapsedTimer slice;
    slice.start();
    // The time is checked before each row, so a turn judges at least one and may run past the
    // slice by one row's cost.
    while (!pending_.empty() && slice.nsecsElapsed() < IdleSliceNanoseconds)
        JudgeFirstPending();
    // Restarting the zero timer lets other waiting events run between slices.
    if (!pending_.empty())
        idleTimer_.start();
}

void SpamJudge::JudgePending()
{
    idleTimer_.stop();
    while (!pending_.empty())
        JudgeFirstPending();
}

RowJudgement SpamJudge::Judge(QStringView topReply, const DecodedHeader* decoded)
{
    const ProviderVerdict verdict = verdicts_.Read(topReply);
    RowJudgement judgement;
    judgement.providerSpam = verdict.spam;
    judgement.dmarcFailed = verdict.dmarcFailed;
    // Until the filter can score, spamScore stays empty and the score column shows nothing.
    if (filter_.CanScore())
        judgement.spamScore = filter_.Score(MessageTokenHashes(topReply, decoder_, decoded));
    return judgement;
}

QString SpamJudge::Explanation(QStringView topReply)
{
    QStringList lines;
    const ProviderVerdict verdict = verdicts_.Read(topReply);
    if (verdict.providerDomain.isEmpty()) {
        lines << QStringLiteral("Anbieter: kein Urteil lesbar (keine Received-Zeile des Anbieters)");
    } else {
        const QString text = verdict.Text().isEmpty() ? QStringLiteral("kein Spam gemeldet") : verdict.Text();
        lines << QStringLiteral("Anbieter (%1): %2").arg(verdict.providerDomain, text);
        for (const QString& field : verdict.trustedFields)
            lines << QStringLiteral("    ") + field;
    }
    const QStringList tokens = MessageTokens(topReply, decoder_);
    const std::optional<int> score = filter_.Score(tokens);
    // No score: the counts learned so far show how far the filter is from scoring.
    if (!score) {
        const TokenCounts learned = filter_.LearnedMessages();
        lines << QStringLiteral("Spam-Wert: noch keiner (gelernt: %1 Spam, %2 erwünscht; nötig sind je %3)")
                     .arg(learned.spam)
                     .arg(learned.wanted)
                     .arg(SpamFilter::MessagesBeforeScoring);
        return lines.join(QLatin1Char('\n'));
    }
    lines << QStringLiteral("Spam-Wert: %1").arg(*score);
    QStringList reasons;
    for (const TokenWeight& weight : filter_.StrongestTokens(tokens))
        reasons << QStringLiteral("%1 (%2 %)").arg(weight.token).arg(std::lround(weight.spamminess * 100));
    lines << QStringLiteral("Warum? ")
            + (reasons.isEmpty() ? QStringLiteral("Kein Merkmal ist deutlich genug.") : reasons.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

void SpamJudge::JudgeAll(MessageTable& table)
{
    // Queued rows are judged first, so the queue is empty before every row is judged again.
    JudgePending();
    for (int position = 1; position <= table.NumberOfRows(); ++position)
        table.SetJudgement(position, Judge(table.StoredText(position)));
}

SpamJudge::Learning SpamJudge::LearnRows(MessageTable& table, const QList<int>& positions, bool spam,
                                         const SenderLists& lists)
{
    Learning learning;
    QList<MessageToLearn> messages;
    for (const int position : positions) {
        // The trust list is checked only when learning spam; a trusted sender's rows may still be
        // learned as wanted.
        if (spam && IsTrustedSender(lists, table.SubItem(position, MessageTable::FromColumn))) {
            ++learning.trustedSkipped;
            continue;
        }
        const QString text = table.StoredText(position);
        if (text.isEmpty())
            continue; // no TOP reply came for it
        messages.append({LearningKey(text), MessageTokens(text, decoder_)});
    }
    learning.learned = int(messages.size());
    if (messages.isEmpty())
        return learning;
    learning.succeeded = filter_.Learn(messages, spam);
    // Rows are judged again only when the filter accepted the step.
    if (learning.succeeded)
        JudgeAll(table);
    return learning;
}
