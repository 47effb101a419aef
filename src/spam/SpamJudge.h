#pragma once

#include "messages/AccountRows.h"
#include "messages/HeaderTextDecoder.h"
#include "messages/MessageIdentity.h"
#include "messages/RowJudge.h"
#include "messages/RowJudgement.h"
#include "spam/ProviderVerdict.h"
#include "spam/SpamFilter.h"
#include "spam/SpamTokens.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

class MessageTable;
struct SenderLists;

// Judges the table's rows: the provider's trusted verdict and the learned
// score of each, as its TOP reply comes and again after the filter learned.
// Teaches the filter from rows the user names. Marks nothing and deletes
// nothing.
class SpamJudge : public RowJudge
{
public:
    explicit SpamJudge(SpamFilter& filter);
    ~SpamJudge() override;
    SpamJudge(const SpamJudge&) = delete;
    SpamJudge& operator=(const SpamJudge&) = delete;

    SpamFilter& Filter() { return filter_; }

    // `topReply` as the table keeps it (MessageTable::StoredText).
    // `decoded`: sender and subject as the row's cells have them, if known.
    RowJudgement Judge(QStringView topReply, const DecodedHeader* decoded = nullptr);

    // What the preview says of the judgement: the provider's verdict with the
    // trusted fields it was read from, the score and, under "Warum?", the
    // five tokens that weighed most. Plain text.
    QString Explanation(QStringView topReply);

    // A row whose TOP reply came is judged on a thread of its own: judging
    // costs about as much as making the row, and a pipelined listing leaves
    // the program no time to wait in. The judgement reaches the row from the
    // event loop, unless the row was read anew meanwhile. JudgePending waits
    // for the rest and puts it in place, at the end of the listing.
    void Enqueue(AccountRows rows, int position, const QByteArray& reply, const DecodedHeader& decoded) override;
    void JudgePending() override;
    bool HasPending() const;

    // Every row judged anew, after learning, undo or reset.
    void JudgeAll(MessageTable& table);

    struct Learning {
        bool succeeded = true;
        int learned = 0;        // rows taught
        int trustedSkipped = 0; // senders on the trust list, never learned as spam
    };
    // The rows at these positions learned in one step, then all rows judged
    // anew.
    Learning LearnRows(MessageTable& table, const QList<int>& positions, bool spam, const SenderLists& lists);
    // The same without waiting for it: the rows' texts are taken now, their
    // tokens made and learned on the judging thread, and all rows judged
    // anew on the program's thread once the step is done. `succeeded` is
    // false only when the filter cannot learn at all; a step that fails
    // later calls `failed` on the program's thread (TakeFailure says why).
    // Undo and reset wait for the steps asked for before them.
    Learning StartLearning(MessageTable& table, const QList<int>& positions, bool spam, const SenderLists& lists,
                           std::function<void()> failed = {});

private:
    struct PendingRow {
        AccountRows rows;
        int position = 0;
        MessageIdentity identity; // the row is still this message
        QByteArray reply;
        DecodedHeader decoded;
    };
    // A learning step for the judging thread: the rows' texts as the table
    // keeps them.
    struct PendingLearning {
        QStringList texts;
        bool spam = false;
        MessageTable* table = nullptr; // judged anew afterwards
        std::function<void()> failed;
    };
    struct JudgedRow {
        AccountRows rows;
        int position = 0;
        MessageIdentity identity;
        RowJudgement judgement;
    };
    void JudgeOnWorker();
    RowJudgement JudgeRow(const PendingRow& row); // on the judging thread
    void LearnOnWorker(PendingLearning learning);
    void PutJudgedRows();
    // The texts of the rows to learn (trusted senders not as spam), counted
    // in `learning`.
    QStringList TextsToLearn(MessageTable& table, const QList<int>& positions, bool spam, const SenderLists& lists,
                             Learning& learning) const;

    SpamFilter& filter_;
    ProviderVerdictReader verdicts_;
    HeaderTextDecoder decoder_;

    // The worker's own readers, and what it shares with the program's thread.
    ProviderVerdictReader workerVerdicts_;
    HeaderTextDecoder workerDecoder_;
    mutable std::mutex lock_;
    std::condition_variable workArrived_;
    std::condition_variable workDone_;
    std::deque<std::variant<PendingRow, PendingLearning>> pending_;
    std::vector<JudgedRow> judged_;
    bool judging_ = false; // the worker holds a row
    bool stopping_ = false;
    QObject receiver_; // on the program's thread: puts judged rows in place
    std::thread worker_; // started with the first row
};
