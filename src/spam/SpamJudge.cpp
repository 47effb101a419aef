/*
 * Rows are judged on one worker thread fed by the queue `pending_`, while Judge, Explanation and
 * LearnRows work directly on the program's thread, each side with its own verdict reader and
 * decoder. Enqueue and StartLearning push work under `lock_` and start the worker on first use.
 * The worker runs each item outside the lock and gathers judged rows in `judged_`. It posts
 * PutJudgedRows to the event loop through `receiver_`, which places them. JudgePending blocks
 * until the queue is empty and the worker idle, then places the rest itself.
 */
#include "SpamJudge.h"

#include "messages/HeaderExtraction.h"
#include "messages/MarkingRules.h"
#include "messages/MessageTable.h"
#include "spam/SpamTokens.h"
#include "util/WireText.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>

namespace {

// The context of these texts in the translation (translations/).
struct SpamJudgeTexts
{
    Q_DECLARE_TR_FUNCTIONS(SpamJudgeTexts)
};

} // namespace

SpamJudge::SpamJudge(SpamFilter& filter)
    : filter_(filter)
{
}

SpamJudge::~SpamJudge()
{
    {
        const std::lock_guard guard(lock_);
        stopping_ = true;
    }
    workArrived_.notify_all();
    // The worker leaves its loop only once every queued learning step has run, so this join waits
    // for those steps.
    if (worker_.joinable())
        worker_.join();
}

void SpamJudge::Enqueue(AccountRows rows, int position, const QByteArray& reply, const DecodedHeader& decoded)
{
    {
        const std::lock_guard guard(lock_);
        // The row's identity is taken now, so PutJudgedRows can tell later whether the position
        // still holds this message.
        pending_.push_back(PendingRow {rows, position, rows.Identity(position), reply, decoded});
        if (!worker_.joinable())
            worker_ = std::thread([this] { JudgeOnWorker(); });
    }
    workArrived_.notify_one();
}

bool SpamJudge::HasPending() const
{
    const std::lock_guard guard(lock_);
    // An item the worker holds has left `pending_` but is not yet in `judged_`; `judging_` covers
    // that gap.
    return !pending_.empty() || judging_ || !judged_.empty();
}

void SpamJudge::JudgeOnWorker()
{
    std::unique_lock guard(lock_);
    for (;;) {
        workArrived_.wait(guard, [this] { return stopping_ || !pending_.empty(); });
        if (stopping_) {
            // Rows are of no use any more, but what the user taught is kept.
            std::erase_if(pending_, [](const auto& work) { return std::holds_alternative<PendingRow>(work); });
            if (pending_.empty())
                break;
        }
        auto work = std::move(pending_.front());
        pending_.pop_front();
        // Set before unlocking, so JudgePending and HasPending never see an empty queue while work
        // is still in flight.
        judging_ = true;
        guard.unlock();

        std::optional<JudgedRow> judged;
        if (auto* row = std::get_if<PendingRow>(&work))
            judged = JudgedRow {row->rows, row->position, row->identity, JudgeRow(*row)};
        else
            LearnOnWorker(std::move(std::get<PendingLearning>(work)));

        guard.lock();
        judging_ = false;
        bool first = false;
        if (judged) {
            judged_.push_back(std::move(*judged));
            // A call is posted only when `judged_` goes from empty to one row; later rows ride
            // along, since PutJudgedRows takes the whole vector. For example, three rows judged
            // before the event loop runs are placed by one call.
            first = judged_.size() == 1;
        }
        // Wakes JudgePending, whose condition also needs `judging_` false, as it now is.
        if (pending_.empty())
            workDone_.notify_all();
        if (first)
            QMetaObject::invokeMethod(&receiver_, [this] { PutJudgedRows(); }, Qt::QueuedConnection);
    }
    guard.unlock();
    // After the loop, the database connection this thread used for scoring and learning is closed.
    filter_.EndOfThread();
}

RowJudgement SpamJudge::JudgeRow(const PendingRow& row)
{
    // The verdict looks at the header alone, and the body's words are
    // hashed from the bytes: most body lines need no decoding.
    RowJudgement judgement;
    // The reply is still bytes; only its header section is decoded for the verdict.
    const ProviderVerdict verdict = workerVerdicts_.Read(DecodeWireText(HeaderSection(row.reply)));
    judgement.providerSpam = verdict.spam;
    judgement.dmarcFailed = verdict.dmarcFailed;
    if (filter_.CanScore())
        judgement.spamScore = filter_.Score(MessageTokenHashes(row.reply, workerDecoder_, &row.decoded));
    return judgement;
}

void SpamJudge::LearnOnWorker(PendingLearning learning)
{
    QList<MessageToLearn> messages;
    messages.reserve(learning.texts.size());
    for (const QString& text : std::as_const(learning.texts))
        messages.append({LearningKey(text), MessageTokens(text, workerDecoder_)});
    const bool learned = filter_.Learn(messages, learning.spam);
    // Called whether or not Learn succeeded, so undo and reset waiting for this step are released
    // either way.
    filter_.ExpectedStepDone();
    // JudgeAll and `failed` run on the program's thread through `receiver_`, using the table
    // pointer handed to StartLearning.
    QMetaObject::invokeMethod(
        &receiver_,
        [this, learned, table = learning.table, failed = std::move(learning.failed)] {
            if (learned)
                JudgeAll(*table);
            else if (failed)
                failed();
        },
        Qt::QueuedConnection);
}

void SpamJudge::PutJudgedRows()
{
    std::vector<JudgedRow> judged;
    {
        const std::lock_guard guard(lock_);
        // The rows are swapped out under the lock and placed after it is released.
        judged.swap(judged_);
    }
    // The rows may have been read anew since.
    for (JudgedRow& row : judged) {
        if (row.rows.Identity(row.position) == row.identity)
            row.rows.SetJudgement(row.position, row.judgement);
    }
}

void SpamJudge::JudgePending()
{
    {
        std::unique_lock guard(lock_);
        // This blocks the program's thread. PutJudgedRows then places the rows itself, and a
        // posted call that runs later finds `judged_` empty.
        workDone_.wait(guard, [this] { return pending_.empty() && !judging_; });
    }
    PutJudgedRows();
}

RowJudgement SpamJudge::Judge(QStringView topReply, const DecodedHeader* decoded)
{
    const ProviderVerdict verdict = verdicts_.Read(topReply);
    RowJudgement judgement;
    judgement.providerSpam = verdict.spam;
    judgement.dmarcFailed = verdict.dmarcFailed;
    if (filter_.CanScore())
        judgement.spamScore = filter_.Score(MessageTokenHashes(topReply, decoder_, decoded));
    return judgement;
}

QString SpamJudge::Explanation(QStringView topReply)
{
    QStringList lines;
    const ProviderVerdict verdict = verdicts_.Read(topReply);
    // An empty provider domain means no Received line of the provider was found.
    if (verdict.providerDomain.isEmpty()) {
        lines << SpamJudgeTexts::tr("Anbieter: kein Urteil lesbar (keine Received-Zeile des Anbieters)");
    } else {
        const QString text = verdict.Text().isEmpty() ? SpamJudgeTexts::tr("kein Spam gemeldet") : verdict.Text();
        //: %1 the provider's domain, %2 its verdict
        lines << SpamJudgeTexts::tr("Anbieter (%1): %2").arg(verdict.providerDomain, text);
        for (const QString& field : verdict.trustedFields)
            lines << QStringLiteral("    ") + field;
    }
    const QStringList tokens = MessageTokens(topReply, decoder_);
    const std::optional<int> score = filter_.Score(tokens);
    // Before scoring is possible, the counts learned so far are shown against the number needed,
    // such as 4 spam and 12 wanted with 10 needed of each.
    if (!score) {
        const TokenCounts learned = filter_.LearnedMessages();
        //: %1 and %2 the messages learned as spam and as wanted, %3 the number needed of each
        lines << SpamJudgeTexts::tr("Spam-Wert: noch keiner (gelernt: %1 Spam, %2 erwünscht; nötig sind je %3)")
                     .arg(QString::number(learned.spam), QString::number(learned.wanted),
                          QString::number(SpamFilter::MessagesBeforeScoring));
        return lines.join(QLatin1Char('\n'));
    }
    lines << SpamJudgeTexts::tr("Spam-Wert: %1").arg(*score);
    QStringList reasons;
    for (const TokenWeight& weight : filter_.StrongestTokens(tokens))
        // In one go: a token may hold "%1" itself (a sender "x%1y@..."), and
        // a second arg() would fill that in.
        reasons << QStringLiteral("%1 (%2 %)").arg(weight.token, QString::number(std::lround(weight.spamminess * 100)));
    lines << SpamJudgeTexts::tr("Warum? ")
            + (reasons.isEmpty() ? SpamJudgeTexts::tr("Kein Merkmal ist deutlich genug.")
                                 : reasons.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

void SpamJudge::JudgeAll(MessageTable& table)
{
    // Judgements computed from the old counts are placed first, so none can land after this pass
    // and overwrite its newer result.
    JudgePending();
    // Positions run from 1 to NumberOfRows.
    for (int position = 1; position <= table.NumberOfRows(); ++position)
        table.SetJudgement(position, Judge(table.StoredText(position)));
}

QStringList SpamJudge::TextsToLearn(MessageTable& table, const QList<int>& positions, bool spam,
                                    const SenderLists& lists, Learning& learning) const
{
    QStringList texts;
    for (const int position : positions) {
        // A trusted sender is skipped only when learning spam; as wanted, it is learned like any
        // other row.
        if (spam && IsTrustedSender(lists, table.SubItem(position, MessageTable::FromColumn))) {
            ++learning.trustedSkipped;
            continue;
        }
        QString text = table.StoredText(position);
        if (!text.isEmpty()) // else no TOP reply came for it
            texts.append(std::move(text));
    }
    // `learned` counts the texts actually taken, not the positions named.
    learning.learned = int(texts.size());
    return texts;
}

SpamJudge::Learning SpamJudge::LearnRows(MessageTable& table, const QList<int>& positions, bool spam,
                                         const SenderLists& lists)
{
    Learning learning;
    QList<MessageToLearn> messages;
    for (const QString& text : TextsToLearn(table, positions, spam, lists, learning))
        messages.append({LearningKey(text), MessageTokens(text, decoder_)});
    // With nothing to learn, `succeeded` stays true and `learned` is 0.
    if (messages.isEmpty())
        return learning;
    learning.succeeded = filter_.Learn(messages, spam);
    if (learning.succeeded)
        JudgeAll(table);
    return learning;
}

SpamJudge::Learning SpamJudge::StartLearning(MessageTable& table, const QList<int>& positions, bool spam,
                                             const SenderLists& lists, std::function<void()> failed)
{
    Learning learning;
    QStringList texts = TextsToLearn(table, positions, spam, lists, learning);
    if (texts.isEmpty())
        return learning;
    if (!filter_.IsAvailable()) {
        learning.succeeded = false;
        return learning;
    }
    // Announced before queuing, so an undo asked for right after waits for this step;
    // LearnOnWorker answers it with ExpectedStepDone.
    filter_.ExpectStep();
    {
        const std::lock_guard guard(lock_);
        pending_.push_back(PendingLearning {std::move(texts), spam, &table, std::move(failed)});
        if (!worker_.joinable())
            worker_ = std::thread([this] { JudgeOnWorker(); });
    }
    workArrived_.notify_one();
    return learning;
}
