#pragma once

#include "session/DeletionJob.h"
#include "session/Pop3Job.h"
#include "session/UidlMatching.h"

#include <functional>
#include <optional>
#include <vector>

struct Reply;

// After a new logon for a deletion: UIDL and LIST of the new session find
// the marked rows' messages by unique id and size. Message numbers of the
// ended session may name other messages by now; every doubt leaves a
// message alone. When marked rows' ids are gone, the headers of the
// messages now on the server (TOP n 0, pipelined when the server allows)
// may find them by header identity (MatchGoneRowsByHeader). Ends with the
// DELE commands for what was found.
class MatchingJob : public Pop3Job
{
public:
    using Done = std::function<void(const DeletionMatch& match, DeletionJob::Plan plan)>;

    // `listed` is the UIDL reply of the listing the rows come from.
    MatchingJob(Pop3Connection& connection, SessionContext& session, std::vector<MarkedMessage> marked,
                const UidlReply& listed, Done done);

    void Start() override;
    void Refill() override;

private:
    void HandleList(const Reply& reply, const QString& text);
    void HandleHeader(qint32 number, const Reply& reply, const QString& text);
    // How often each header identity is among the listed rows; nothing when
    // a row has no stored reply, so that no identity is known to be unique.
    std::optional<QHash<QString, int>> ListedHeaderKeys();
    void Finish();

    std::vector<MarkedMessage> marked_;
    const UidlReply& listed_;
    UidlReply current_;
    ListReply currentSizes_;
    DeletionMatch match_;
    Done done_;

    // Reading the headers: the numbers still to ask for, and what came.
    std::vector<qint32> headersToRead_;
    QHash<qint32, QString> currentKeys_;
    bool readingHeaders_ = false;
    bool headerRefused_ = false;
    bool finished_ = false;
};
