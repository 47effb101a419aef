#pragma once

#include "session/Pop3Job.h"
#include "session/UidlMatching.h"

#include <deque>
#include <vector>

struct Reply;

// Deleting by message number on the open connection: the commands fixed
// when the user confirmed (marks changed while it runs change nothing on the
// server), then QUIT once every DELE was answered +OK. In lock-step every row
// is paced by a NOOP of its own; pipelined, NOOP and all DELEs go out
// without waiting. Any refusal ends the connection without QUIT: the server
// then removes nothing (RFC 1939).
class DeletionJob : public Pop3Job
{
public:
    struct Step {
        enum Kind { Noop, Dele } kind;
        qint32 position; // the row it concerns (0: none)
        qint32 number;   // the message number for DELE
    };
    using Plan = std::deque<Step>;

    // The plan for the marked rows of a listing on this connection.
    static Plan PlanForRows(const std::vector<std::pair<qint32, qint32>>& markedPositionsAndNumbers, int rows,
                            bool pipelining);
    // The plan for messages found again after a new logon.
    static Plan PlanForMatch(const DeletionMatch& match, bool pipelining);

    DeletionJob(Pop3Connection& connection, SessionContext& session, Plan plan);

    void Refill() override;

private:
    void Begin() override;
    void IssueNext();
    void HandleDeleReply(qint32 position, qint32 number, const Reply& reply);
    void HandleQuitReply(const Reply& reply);

    Plan plan_;
    bool quitting_ = false;
};
