/*
 * Lists and deletes on several POP3 accounts at once, each with its own transport, Pop3Session and
 * AccountView, which passes the session's reports back here by account index. ListAll and
 * DeleteMarked start a run and set each taking part slot's inRun. Each session report goes through
 * ScheduleCheck to a queued Check, which redraws the status line and calls Finish once every
 * session is idle. Finish moves inRun into inLastRun and failedInRun, shows the outcome and queues
 * TellFailures. Every message box goes through InTurn, so only one is open at a time.
 */
#include "AccountSessions.h"

#include "messages/MessageTable.h"
#include "session/SessionMessages.h"
#include "util/ProgramInfo.h"

#include <algorithm>

namespace {

// How often the status line follows the listings while they run.
constexpr int ProgressIntervalMs = 250;

} // namespace

// What one account's session reports, taken in by the accounts together:
// its log goes to its own log, its status and failures to the overview,
// everything else to the window.
class AccountSessions::AccountView : public SessionView
{
public:
    AccountView(AccountSessions& owner, int account)
        : owner_(owner)
        , account_(account)
    {
    }

    void AppendLogText(const QString& text, LogColour colour) override
    {
        owner_.window_.AppendAccountLogText(account_, text, colour);
    }
    void AppendLogUtf8(const QByteArray& text, LogColour colour) override
    {
        owner_.window_.AppendAccountLogUtf8(account_, text, colour);
    }
    void ShowStatusText(const QString& text) override { owner_.StatusOf(account_, text); }
    // The caption is set once by ListAll from all the account names, so a session's own caption is
    // dropped.
    void SetWindowCaption(const QString&) override {}
    void SetListCaption(const QString& caption) override { owner_.window_.SetListCaption(caption); }
    // The value is ignored: the buttons are set for all accounts together by Check and Finish, so
    // a session's wish only triggers a check.
    void SetLoginButtonEnabled(bool) override { owner_.ScheduleCheck(); }
    void SetDeleteButtonEnabled(bool) override { owner_.ScheduleCheck(); }
    void ShowWaitProgress(int seconds) override { owner_.window_.ShowWaitProgress(seconds); }
    MessageAnswer ShowMessage(const MessageRequest& request) override { return owner_.window_.ShowMessage(request); }
    void ShowFailure(const SessionFailure& failure) override { owner_.FailureOf(account_, failure); }
    void ListingComplete() override { owner_.ScheduleCheck(); }
    void InTurn(std::function<void()> ask) override { owner_.InTurn(std::move(ask)); }

private:
    AccountSessions& owner_;
    int account_;
};

AccountSessions::AccountSessions(MessageTable& table, SessionView& window, TransportMaker makeTransport,
                                 QObject* parent)
    : QObject(parent)
    , table_(table)
    , window_(window)
    , makeTransport_(std::move(makeTransport))
{
    // Started by ListAll and DeleteMarked, stopped by Finish and Clear, so the status line is
    // redrawn only while a run is under way.
    progressTimer_.setInterval(ProgressIntervalMs);
    connect(&progressTimer_, &QTimer::timeout, this, &AccountSessions::ShowProgress);
}

AccountSessions::~AccountSessions()
{
    Clear();
}

void AccountSessions::Clear()
{
    asks_.clear();
    progressTimer_.stop();
    run_ = Run::None;
    outcomePending_ = false;
    for (Slot& slot : slots_)
        slot.session->CloseConnection();
    // Inside a Slot the session is declared last, so it is destroyed before the view and transport
    // it was built on.
    slots_.clear();
}

void AccountSessions::ListAll(const std::vector<Account>& accounts)
{
    Clear();
    table_.RemoveAllRows();
    QStringList names;
    for (const Account& account : accounts)
        names << account.name;
    table_.SetAccountNames(names);
    window_.SetWindowCaption(ProgramName() + QStringLiteral(" - ") + names.join(QStringLiteral(", ")));
    slots_.reserve(accounts.size());
    for (size_t i = 0; i < accounts.size(); ++i) {
        Slot slot;
        slot.name = accounts[i].name;
        slot.transport = makeTransport_();
        // The index i is used in three places: the table's account for AccountRows, the
        // AccountView's account, and the position in slots_. StatusOf and FailureOf rely on these
        // being the same.
        slot.view = std::make_unique<AccountView>(*this, int(i));
        slot.session = std::make_unique<Pop3Session>(AccountRows(table_, int(i)), *slot.transport, *slot.view);
        slot.session->SetServerTrust(trust_);
        slot.session->Account() = accounts[i].logon;
        slots_.push_back(std::move(slot));
    }
    run_ = Run::Listing;
    window_.SetLoginButtonEnabled(false);
    window_.SetDeleteButtonEnabled(false);
    // Sessions start only once every slot exists, so a report made during StartSession finds all
    // indexes valid in slots_.
    for (Slot& slot : slots_) {
        slot.inRun = true;
        slot.session->StartSession();
    }
    progressTimer_.start();
    // A session refused at once stays in phase None and counts as idle; if every session is
    // refused, this check ends the run straight away.
    ScheduleCheck();
}

bool AccountSessions::Idle() const
{
    // A session refused before it began (phase None) is idle too.
    return std::all_of(slots_.begin(), slots_.end(), [](const Slot& slot) {
        return slot.session->SessionIdle() || slot.session->CurrentPhase() == SessionPhase::None;
    });
}

bool AccountSessions::CanDelete(int account) const
{
    const SessionPhase phase = slots_.at(account).session->CurrentPhase();
    return phase == SessionPhase::Ready || phase == SessionPhase::Disconnected;
}

bool AccountSessions::ListedInLastRun(int account) const
{
    // Takes any int, such as a table's AccountOf value, and answers false outside 0..Count()-1.
    return account >= 0 && account < Count() && slots_[account].inLastRun;
}

std::vector<int> AccountSessions::MarkedCounts() const
{
    std::vector<int> counts(slots_.size(), 0);
    // Rows are numbered from 1. Rows whose account index has no slot are not counted.
    for (int position = 1; position <= table_.NumberOfRows(); ++position) {
        const int account = table_.AccountOf(position);
        if (table_.IsMarked(position) && account < int(counts.size()))
            ++counts[account];
    }
    return counts;
}

void AccountSessions::DeleteMarked()
{
    // Deletion starts only between runs with every session idle, so no session is asked to delete
    // during a listing.
    if (!Idle() || run_ != Run::None)
        return;
    const std::vector<int> counts = MarkedCounts();
    run_ = Run::Deleting;
    window_.SetLoginButtonEnabled(false);
    window_.SetDeleteButtonEnabled(false);
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        // A failure recorded since the last run must not count against this one.
        slot.failure.reset();
        // Example: counts {2, 0}. Account 1 stays out of the run. Account 0 joins only if its
        // listing reached Ready or Disconnected. Accounts left out are skipped by ShowProgress and
        // end with inLastRun false.
        slot.inRun = counts[i] > 0 && CanDelete(int(i));
        if (slot.inRun)
            slot.session->DeleteMarkedMessages();
    }
    progressTimer_.start();
    ScheduleCheck();
}

void AccountSessions::StatusOf(int account, const QString& text)
{
    Slot& slot = slots_.at(account);
    slot.status = text.trimmed();
    // During a run the line for all accounts is rebuilt, not just this one's.
    if (run_ != Run::None)
        ShowProgress();
    else // after a run, as when a server ends an idle connection
        window_.ShowStatusText(QStringLiteral(" ") + slot.name + QStringLiteral(": ") + slot.status);
}

void AccountSessions::FailureOf(int account, const SessionFailure& failure)
{
    Slot& slot = slots_.at(account);
    if (run_ == Run::None && !outcomePending_) {
        // Not part of a run: at once.
        InTurn([this, failure] { window_.ShowFailure(failure); });
        return;
    }
    // Failures reach the view from the event loop, maybe after the run was
    // seen to end (a deletion after a new logon leaves its rows, and looks
    // complete); they are told with its outcome.
    slot.failure = failure;
    // Example: Finish has run and TellFailures is still queued. A late failure of a slot counted
    // as succeeded turns it to failed and redraws the outcome. The queued TellFailures then
    // reports it with this failure's text.
    if (outcomePending_ && slot.inLastRun && !slot.failedInRun) {
        slot.failedInRun = true;
        ShowOutcome();
    }
    ScheduleCheck();
}

// A message box runs an event loop of its own, in which another account's
// question may come due; it waits until the box before is closed.
void AccountSessions::InTurn(std::function<void()> ask)
{
    asks_.push_back(std::move(ask));
    if (!asking_)
        AskNext();
}

void AccountSessions::AskNext()
{
    if (asks_.empty())
        return;
    std::function<void()> ask = std::move(asks_.front());
    asks_.pop_front();
    asking_ = true;
    ask();
    asking_ = false;
    // The next question is queued, not run here, so it opens from the event loop and not from
    // inside the caller of the box just closed.
    if (!asks_.empty())
        QMetaObject::invokeMethod(this, [this] { if (!asking_) AskNext(); }, Qt::QueuedConnection);
}

// Sessions report their state changes half-way through; the overview looks
// once they have finished, from the event loop.
void AccountSessions::ScheduleCheck()
{
    if (checkScheduled_)
        return;
    checkScheduled_ = true;
    // Many reports in one turn of the event loop lead to one Check.
    QMetaObject::invokeMethod(this, [this] { Check(); }, Qt::QueuedConnection);
}

void AccountSessions::Check()
{
    checkScheduled_ = false;
    ShowProgress();
    if (!Idle())
        return;
    if (run_ != Run::None) {
        Finish();
        return;
    }
    window_.SetLoginButtonEnabled(true);
    // Delete stays enabled if at least one account's last state counts as a success.
    window_.SetDeleteButtonEnabled(std::any_of(slots_.begin(), slots_.end(), [this](const Slot& slot) { return Succeeded(slot); }));
}

bool AccountSessions::Succeeded(const Slot& slot) const
{
    const SessionPhase phase = slot.session->CurrentPhase();
    // Success means no failure was recorded and the session reached Ready or Disconnected.
    return !slot.failure && (phase == SessionPhase::Ready || phase == SessionPhase::Disconnected);
}

void AccountSessions::ShowProgress()
{
    // Between runs the status line keeps the outcome of the last one.
    if (run_ == Run::None)
        return;
    QStringList parts;
    for (int i = 0; i < int(slots_.size()); ++i) {
        const Slot& slot = slots_[i];
        const Pop3Session& session = *slot.session;
        if (!slot.inRun)
            continue;
        // Example: while listing with 40 rows of this account in the table and message 12 current,
        // the text comes from AccountProgressText(name, 12, 40); otherwise it is the session's
        // last status.
        if (session.CurrentPhase() == SessionPhase::Listing && table_.AccountRowCount(i) > 0)
            parts << AccountProgressText(slot.name, session.CurrentMsgNo(), table_.AccountRowCount(i));
        else
            parts << slot.name + QStringLiteral(": ") + slot.status;
    }
    window_.ShowStatusText(QStringLiteral(" ") + parts.join(QStringLiteral(" | ")));
}

void AccountSessions::Finish()
{
    // Read later by ShowOutcome and by the queued TellFailures, whose lambda reads the member only
    // when it runs.
    lastRunDeleted_ = run_ == Run::Deleting;
    run_ = Run::None;
    progressTimer_.stop();
    bool anyListed = false;
    for (Slot& slot : slots_) {
        anyListed = anyListed || Succeeded(slot);
        slot.inLastRun = slot.inRun;
        // Slots that did not take part are never marked failed, so ShowOutcome and TellFailures
        // ignore them.
        slot.failedInRun = slot.inRun && !Succeeded(slot);
        slot.inRun = false;
    }
    ShowOutcome();
    window_.SetLoginButtonEnabled(true);
    window_.SetDeleteButtonEnabled(anyListed);
    if (anyListed)
        window_.ListingComplete();
    // Set after ShowOutcome: from now until TellFailures runs, FailureOf adds late failures to
    // this outcome.
    outcomePending_ = true;
    // Queued so that failures still arriving in this turn of the event loop are told in the same
    // single box.
    QMetaObject::invokeMethod(this, [this] { TellFailures(lastRunDeleted_); }, Qt::QueuedConnection);
}

void AccountSessions::ShowOutcome()
{
    QStringList succeeded;
    QStringList failed;
    for (const Slot& slot : slots_) {
        if (slot.inLastRun)
            (slot.failedInRun ? failed : succeeded) << slot.name;
    }
    window_.ShowStatusText(QStringLiteral(" ") + AccountsOutcomeText(lastRunDeleted_, succeeded, failed));
}

// Once, for all accounts that failed in the run.
void AccountSessions::TellFailures(bool deleting)
{
    // Cleared first, so a failure arriving after this point is shown on its own by FailureOf.
    outcomePending_ = false;
    QStringList failures;
    for (Slot& slot : slots_) {
        if (slot.failedInRun)
            failures << slot.name + QStringLiteral(": ") + (slot.failure ? FailureText(*slot.failure) : slot.status);
        slot.failedInRun = false;
        slot.failure.reset();
    }
    if (failures.isEmpty())
        return;
    const MessageRequest request {MessageIcon::Error, MessageButtons::Ok, ProgramName(),
                                  AccountFailuresText(deleting, failures)};
    InTurn([this, request] { window_.ShowMessage(request); });
}
