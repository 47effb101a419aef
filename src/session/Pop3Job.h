#pragma once

#include "session/SessionFailure.h"
#include "session/SessionPhase.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AccountRows;
class Pop3Connection;
class ServerTrust;
class SessionView;
struct SessionAccount;

// How a job ended, told once: completed, failed with its failure value, or
// stopped at the user's word (no message box; `status` says why on the
// status line). A session's run ends the same ways, completed meaning its
// mailbox was listed.
struct JobOutcome {
    enum class End { Completed, Failed, Cancelled };
    End end = End::Completed;
    std::optional<SessionFailure> failure = {}; // when Failed
    QString status = {};                        // when Cancelled, if anything is to be said

    static JobOutcome Completed() { return {}; }
    static JobOutcome Failed(const SessionFailure& failure) { return {.end = End::Failed, .failure = failure}; }
    static JobOutcome Cancelled(const QString& status = {}) { return {.end = End::Cancelled, .status = status}; }
    bool IsCompleted() const { return end == End::Completed; }
};

// What a job may ask of the session it runs for.
class SessionContext
{
public:
    virtual ~SessionContext() = default;

    // The account of the connection and of the rows it lists.
    virtual const SessionAccount& AccountInUse() const = 0;
    virtual ServerTrust* Trust() const = 0;
    // The rows of the session's account.
    virtual AccountRows& Table() = 0;
    virtual SessionView& View() = 0;
    // The account's server, and the address this connection reached.
    virtual QStringList TrustedNames() const = 0;

    virtual SessionPhase CurrentPhase() const = 0;
    virtual void SetPhase(SessionPhase phase) = 0;
    virtual void SetCurrentMessage(qint32 number) = 0;
    virtual void SetStatusText(const QString& text) = 0;
    // The list's caption names the number of rows shown.
    virtual void ShowRowCount() = 0;
};

// A job on the connection: it sends commands, handles their replies, and
// ends through Finished, once. Whoever started it (the session, or the logon
// for its authentication step) learns the outcome and decides what follows.
//
// A job that has ended does nothing more: its handlers ask Ended() (the
// connection failed, the session closed it, or it finished), and what runs
// later from the event loop asks Liveness(), which stays valid after the job
// is gone.
class Pop3Job
{
public:
    using FinishedHandler = std::function<void(const JobOutcome& outcome)>;

    Pop3Job(Pop3Connection& connection, SessionContext& session)
        : connection_(connection)
        , session_(session)
    {
    }
    virtual ~Pop3Job() { *live_ = false; }
    Pop3Job(const Pop3Job&) = delete;
    Pop3Job& operator=(const Pop3Job&) = delete;

    // `finished` learns the outcome, once.
    void Start(FinishedHandler finished)
    {
        finished_ = std::move(finished);
        Begin();
    }
    // Ends the job from outside (its connection failed) as if it ended so.
    void Abort(const JobOutcome& outcome) { Finished(outcome); }
    // Ends the job without an outcome: its connection was closed for good.
    void Die() { *live_ = false; }
    bool Ended() const { return !*live_; }

    // After every reply handled: send what the window allows.
    virtual void Refill() {}
    // The TLS handshake finished.
    virtual void Encrypted() {}

protected:
    virtual void Begin() = 0;

    // The one way a job ends.
    void Finished(const JobOutcome& outcome)
    {
        if (Ended())
            return;
        *live_ = false;
        const FinishedHandler finished = std::move(finished_);
        finished(outcome);
    }
    void Fail(const SessionFailure& failure) { Finished(JobOutcome::Failed(failure)); }
    // Whether the job still runs, for what the event loop calls later.
    std::function<bool()> Liveness() const
    {
        return [live = std::weak_ptr<bool>(live_)] {
            const std::shared_ptr<bool> alive = live.lock();
            return alive && *alive;
        };
    }

    Pop3Connection& connection_;
    SessionContext& session_;

private:
    std::shared_ptr<bool> live_ = std::make_shared<bool>(true);
    FinishedHandler finished_;
};
