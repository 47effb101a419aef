#pragma once

#include "session/Pop3Job.h"
#include "session/UidlMatching.h"

#include <optional>
#include <vector>

struct Reply;

// After a new logon for a deletion: UIDL and LIST of the new session find
// the marked rows' messages by unique id and size. Message numbers of the
// ended session may name other messages by now; every doubt leaves a
// message alone. When the server renamed the listed messages (it names none
// of the listing's ids), the headers of the messages now on the server
// (TOP n 0, pipelined when the server allows) may find marked rows by header
// identity (MatchGoneRowsByHeader), and each message so found is read as
// the listing read it to confirm it (ConfirmFoundByHeader). Completes with
// the match, from which the deletion is planned (DeletionJob::PlanForMatch).
class MatchingJob : public Pop3Job
{
public:
    // `listed` is the UIDL reply of the listing the rows come from; `match`
    // receives what was found.
    MatchingJob(Pop3Connection& connection, SessionContext& session, std::vector<MarkedMessage> marked,
                const UidlReply& listed, DeletionMatch& match);

    void Refill() override;

private:
    void Begin() override;
    // The TOP commands sent after UIDL and LIST: the header of every
    // message, then the text of those found by their header.
    enum class Stage { Ids, Headers, Texts };

    void HandleList(const Reply& reply, const QString& text);
    void HandleTop(qint32 number, const Reply& reply, const QString& text);
    void StageDone();
    // How often each header identity is among the listed rows; nothing when
    // a row has no stored reply, so that no identity is known to be unique.
    std::optional<QHash<QString, int>> ListedHeaderKeys();
    void Finish();

    std::vector<MarkedMessage> marked_;
    const UidlReply& listed_;
    UidlReply current_;
    ListReply currentSizes_;
    DeletionMatch& match_;

    // Reading headers or texts: the numbers still to ask for, and what came.
    Stage stage_ = Stage::Ids;
    std::vector<qint32> toRead_;
    QHash<qint32, QString> currentKeys_;
    QHash<qint32, QString> currentTexts_;
    bool topRefused_ = false;
};
