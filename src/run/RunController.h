#pragma once

#include "messages/MarkingRules.h"
#include "run/AccountSessions.h"
#include "run/RunView.h"
#include "session/Pop3Session.h"
#include "session/SessionView.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class AccountList;
class OAuth2Access;
class OAuth2Providers;
class SenderListSettings;
class ServerTrust;
class SpamJudge;
class SpamSettings;

// Runs the program's work on the mailboxes, with or without a window: the
// sign-in before a logon (and the one new token after a refusal), the
// listing of one account or of every named account, the deletion of the
// marked rows, the marks by rule after a listing, and what each run came
// to. The window only shows what it reports (RunView) and forwards what the
// user asks for.
//
// One account is read by the session of the program's connection, several
// by AccountSessions, one connection each; the sign-in, the deletion
// question and the marks after a listing are the same for both.
class RunController : public QObject, public SessionView
{
    Q_OBJECT

public:
    struct Services {
        ServerTrust* trust = nullptr;
        OAuth2Access* access = nullptr; // tokens of OAuth2 accounts
        const OAuth2Providers* providers = nullptr;
        AccountList* accounts = nullptr; // the named accounts
        SenderListSettings* senderLists = nullptr;
        SpamJudge* spamJudge = nullptr;
        SpamSettings* spamSettings = nullptr;
    };

    RunController(MessageTable& table, Transport& transport, RunView& view,
                  AccountSessions::TransportMaker makeTransport, QObject* parent = nullptr);
    ~RunController() override;

    void Attach(const Services& services);

    // The session of one account, and its account for the next start.
    Pop3Session& Session() { return session_; }
    AccountSessions& Accounts() { return accounts_; }

    // Reads the mailbox of the session's account; an OAuth2 account gets its
    // access token first.
    void StartAccount();
    // --account NAME: the named account alone; false when there is none.
    bool ListNamedAccount(const QString& name);
    // "Alle Konten prüfen": every named account at the same time.
    void ListAllAccounts();
    // F5: the present account (or all accounts listed together) read anew.
    void ReadAnew();
    // Ends every connection without QUIT, as when the program ends: the
    // servers delete nothing. Rows of several accounts go with them.
    void EndConnections();
    // Escape while the browser is open.
    void CancelSignIn();
    // "Markierte Mails löschen": the question, then the deletion.
    void AskAndDeleteMarked();

    RunState State() const { return state_; }
    bool SigningIn() const { return state_.signingIn; }
    // No listing, deletion or sign-in is under way.
    bool Idle() const;
    // With several accounts, the rows of those read anew in the last run.
    ListedRows ListedRowsOfLastRun() const;
    // Several accounts are listed together.
    bool SeveralAccounts() const { return accounts_.Active(); }

    // Once, when the spam filter's database failed.
    void TellOfSpamFilterFailure();
    // Once for each list in the settings file that could not be read in full.
    void TellOfUnreadableLists();

private:
    // An account to list, with what it logs on with.
    struct Pending {
        QString name; // empty: the one account of the session
        SessionAccount logon;
        bool dropped = false; // its sign-in failed: left out of this start
    };
    using TokensDone = std::function<void(std::vector<Pending> ready, QStringList failures)>;
    struct SignIn;

public:
    // SessionView: what the sessions report.
    void AppendLogText(const QString& text, LogColour colour) override;
    void AppendLogUtf8(const QByteArray& text, LogColour colour) override;
    void AppendAccountLogText(int account, const QString& text, LogColour colour) override;
    void AppendAccountLogUtf8(int account, const QByteArray& text, LogColour colour) override;
    void ShowStatusText(const QString& text) override;
    void SetWindowCaption(const QString& caption) override { view_.SetWindowCaption(caption); }
    void SetListCaption(const QString& caption) override { view_.SetListCaption(caption); }
    void SetLoginButtonEnabled(bool enabled) override;
    void SetDeleteButtonEnabled(bool enabled) override;
    void ShowWaitProgress(int seconds) override { view_.ShowWaitProgress(seconds); }
    MessageAnswer ShowMessage(const MessageRequest& request) override { return view_.ShowMessage(request); }
    void ShowFailure(const SessionFailure& failure) override;
    void ListingComplete() override;

private:
    // `refused`: the server refused the token the last logon used.
    void StartOne(bool refused);
    // `issuedFor`: the account with the token obtained for it; it goes to no other.
    void StartWithToken(const SessionAccount& issuedFor, bool refused);
    // The access tokens of the OAuth2 accounts of a start, one sign-in at a
    // time; then `done` with the accounts that have what they log on with.
    // The sign-in reports from inside socket and process handlers; its
    // outcome is taken up from the event loop.
    void ObtainNextToken(std::shared_ptr<SignIn> signIn);
    void StartAll(std::vector<Pending> ready, QStringList failures);
    // Back to one account: the rows and logs of the accounts go.
    void LeaveAllAccounts();
    void LearnAsSpam(const QList<int>& positions);
    void MarkBySenderLists();
    void MarkBySpamScore();
    void SetState(const RunState& state);

    MessageTable& table_;
    RunView& view_;
    Services services_;
    Pop3Session session_;
    AccountSessions accounts_;
    RunState state_;
    bool tokenRetried_ = false;    // the one new token after a refusal was fetched
    bool gathering_ = false;       // the accounts' passwords are read, their tokens fetched
    QString lastStatus_;
};
