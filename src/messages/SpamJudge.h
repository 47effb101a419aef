#pragma once

#include "messages/HeaderTextDecoder.h"
#include "messages/ProviderVerdict.h"
#include "messages/RowJudgement.h"
#include "messages/SpamFilter.h"
#include "messages/SpamTokens.h"

#include <QList>
#include <QString>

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
    ProviderVerdict Verdict(QStringView topReply) const { return verdicts_.Read(topReply); }
    // The tokens that weighed most in the row's score.
    QList<TokenWeight> Reasons(QStringView topReply);

    // What the preview says of the judgement: the provider's verdict with the
    // trusted fields it was read from, the score and, under "Warum?", the
    // five tokens that weighed most. Plain text.
    QString Explanation(QStringView topReply);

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
    SpamFilter& filter_;
    ProviderVerdictReader verdicts_;
    HeaderTextDecoder decoder_;
};
