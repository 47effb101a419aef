#pragma once

#include "session/Pop3Session.h"
#include "session/SessionFailure.h"
#include "session/SessionView.h"
#include "session/Transport.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MessageTable;
class ServerTrust;

// Several accounts at the same time, one connection and one session each,
// their rows in one table (each session works on its own account's rows).
// A failing account stops nothing of the others; its failure is told once,
// when all have finished. Questions (certificate, clear text) and notes are
// asked one at a time.
//
// The window sees the accounts together: one status line saying how far
// each is, the buttons enabled once every account is idle, ListingComplete
// once every listing (or re-reading after a deletion) has ended.
class AccountSessions : public QObject
{
    Q_OBJECT

public:
    struct Account {
        QString name;
        SessionAccount logon;
    };
    using TransportMaker = std::function<std::unique_ptr<Transport>()>;

    AccountSessions(MessageTable& table, SessionView& window, TransportMaker makeTransport, QObject* parent = nullptr);
    ~AccountSessions() override;

    void SetServerTrust(ServerTrust* trust) { trust_ = trust; }

    // Ends the connections of an earlier run, empties the table and lists
    // every account on a connection of its own.
    void ListAll(const std::vector<Account>& accounts);
    // True while rows of accounts listed together are in the table.
    bool Active() const { return !slots_.empty(); }
    int Count() const { return int(slots_.size()); }
    QString Name(int account) const { return slots_.at(account).name; }
    Pop3Session& Session(int account) { return *slots_.at(account).session; }
    // No account has a run under way.
    bool Idle() const;
    // The marked rows of each account.
    std::vector<int> MarkedCounts() const;
    // The account's rows can be deleted: its listing was complete.
    bool CanDelete(int account) const;
    // The account was read anew in the run that ended last.
    bool ListedInLastRun(int account) const;
    // Deletes the marked rows of every account that has some, each on its
    // own connection; the others stay as they are.
    void DeleteMarked();
    // Opens a question or note once no other is open (from the event loop).
    void InTurn(std::function<void()> ask);
    // Ends every connection without QUIT and forgets the accounts; the
    // table's rows stay until the next listing clears them.
    void Clear();

private:
    class AccountView;
    struct Slot {
        QString name;
        std::unique_ptr<Transport> transport;
        std::unique_ptr<AccountView> view;
        std::unique_ptr<Pop3Session> session;
        QString status;                        // the session's last status line
        std::optional<SessionFailure> failure; // of the present run
        bool inRun = false;                    // listed or deleted in the present run
        bool inLastRun = false;                // took part in the run that ended last
        bool failedInRun = false;              // of the run that ended, until told
    };
    enum class Run { None, Listing, Deleting };

    void StatusOf(int account, const QString& text);
    void FailureOf(int account, const SessionFailure& failure);
    void AskNext();
    // After every change of an account: the buttons, the status line, and
    // once all have ended, the outcome.
    void ScheduleCheck();
    void Check();
    void ShowProgress();
    void Finish();
    void TellFailures(bool deleting);
    void ShowOutcome();
    bool Succeeded(const Slot& slot) const;

    MessageTable& table_;
    SessionView& window_;
    TransportMaker makeTransport_;
    ServerTrust* trust_ = nullptr;
    std::vector<Slot> slots_;
    Run run_ = Run::None;
    bool checkScheduled_ = false;
    bool outcomePending_ = false; // a run ended, its failures not told yet
    bool lastRunDeleted_ = false;
    QTimer progressTimer_;
    bool asking_ = false;
    std::deque<std::function<void()>> asks_;
};
