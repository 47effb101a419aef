#include "SpamJudge.h"

#include "messages/MarkingRules.h"
#include "messages/MessageTable.h"
#include "messages/SpamTokens.h"

SpamJudge::SpamJudge(SpamFilter& filter)
    : filter_(filter)
{
}

RowJudgement SpamJudge::Judge(QStringView topReply)
{
    const ProviderVerdict verdict = verdicts_.Read(topReply);
    RowJudgement judgement;
    judgement.providerSpam = verdict.spam;
    judgement.dmarcFailed = verdict.dmarcFailed;
    if (filter_.CanScore())
        judgement.spamScore = filter_.Score(MessageTokens(topReply, decoder_));
    return judgement;
}

QList<TokenWeight> SpamJudge::Reasons(QStringView topReply)
{
    return filter_.StrongestTokens(MessageTokens(topReply, decoder_));
}

void SpamJudge::JudgeAll(MessageTable& table)
{
    for (int position = 1; position <= table.NumberOfRows(); ++position)
        table.SetJudgement(position, Judge(table.StoredText(position)));
}

SpamJudge::Learning SpamJudge::LearnRows(MessageTable& table, const QList<int>& positions, bool spam,
                                         const SenderLists& lists)
{
    Learning learning;
    QList<MessageToLearn> messages;
    for (const int position : positions) {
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
    if (learning.succeeded)
        JudgeAll(table);
    return learning;
}
