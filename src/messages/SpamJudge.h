#pragma once

#include "messages/HeaderTextDecoder.h"
#include "messages/ProviderVerdict.h"
#include "messages/RowJudgement.h"
#include "messages/SpamFilter.h"
#include "messages/SpamTokens.h"

#include "messages/MessageIdentity.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTimer>

#include <deque>

class MessageTable;
struct SenderLists;

// Judges the table's rows: the provider's trusted verdict and the learned
// score of each, as its TOP reply comes and again after the filter learned.
// Teaches the filter from rows the user names. Marks nothing and deletes
// nothing.
class SpamJudge
{
public:
    explicit SpamJudge(SpamFilter& filter);

    SpamFilter& Filter() { return filter_; }

    // `topReply` as the table keeps it (MessageTable::StoredText).
    // `decoded`: sender and subject as the row's cells have them, if known.
    RowJudgement Judge(QStringView topReply, const DecodedHeader* decoded = nullptr);

    // What the preview says of the judgement: the provider's verdict with the
    // trusted fields it was read from, the score and, under "Warum?", the
    // five tokens that weighed most. Plain text.
    QString Explanation(QStringView topReply);

    // A row whose TOP reply came waits here, and is judged while the program
    // waits for the server, a few milliseconds at a time: judging each reply
    // as it comes would hold up the next. JudgePending judges the rest at
    // once, at the end of the listing.
    void Enqueue(MessageTable& table, int position, const QByteArray& reply, const DecodedHeader& decoded);
    void JudgePending();
    bool HasPending() const { return !pending_.empty(); }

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

private:
    struct PendingRow {
        MessageTable* table = nullptr;
        int position = 0;
        MessageIdentity identity; // the row is still this message
        QByteArray reply;
        DecodedHeader decoded;
    };
    void JudgeFirstPending();
    void JudgeWhileIdle();

    SpamFilter& filter_;
    std::deque<PendingRow> pending_;
    QTimer idleTimer_; // a zero timer: it runs when no other event waits
    ProviderVerdictReader verdicts_;
    HeaderTextDecoder decoder_;
};
