#pragma once

#include "session/DeletionJob.h"
#include "session/Pop3Job.h"
#include "session/UidlMatching.h"

#include <functional>
#include <vector>

struct Reply;

// After a new logon for a deletion: UIDL and LIST of the new session find
// the marked rows' messages by unique id and size. Message numbers of the
// ended session may name other messages by now; every doubt leaves a
// message alone. Ends with the DELE commands for what was found.
class MatchingJob : public Pop3Job
{
public:
    using Done = std::function<void(const DeletionMatch& match, DeletionJob::Plan plan)>;

    // `listed` is the UIDL reply of the listing the rows come from.
    MatchingJob(Pop3Connection& connection, SessionContext& session, std::vector<MarkedMessage> marked,
                const UidlReply& listed, Done done);

    void Start() override;

private:
    void HandleList(const Reply& reply, const QString& text);

    std::vector<MarkedMessage> marked_;
    const UidlReply& listed_;
    UidlReply current_;
    Done done_;
};
