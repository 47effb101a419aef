#include "RunController.h"

#include "messages/MessageTable.h"
#include "spam/SpamJudge.h"
#include "run/RunTexts.h"
#include "settings/AccountList.h"
#include "settings/SenderListSettings.h"
#include "settings/SpamSettings.h"
#include "signin/OAuth2Access.h"
#include "signin/OAuth2Provider.h"
#include "util/ProgramInfo.h"
#include "util/TrimBlanks.h"

#include <memory>

// One sign-in after another, for the accounts of one start.
struct RunController::SignIn {
    std::vector<Pending> pending;
    size_t next = 0;
    bool refused = false;
    QStringList failures; // "name: reason", of several accounts
    TokensDone done;
};

RunController::RunController(MessageTable& table, Transport& transport, RunView& view,
                             AccountSessions::TransportMaker makeTransport, QObject* parent)
    : QObject(parent)
    , table_(table)
    , view_(view)
    , session_(table, transport, *this)
    , accounts_(table, *this, std::move(makeTransport))
{
}

RunController::~RunController() = default;

void RunController::Attach(const Services& services)
{
    services_ = services;
    session_.SetServerTrust(services.trust);
    accounts_.SetServerTrust(services.trust);
}

bool RunController::Idle() const
{
    if (accounts_.Active())
        return accounts_.Idle() && !gathering_;
    return session_.SessionIdle();
}

ListedRows RunController::ListedRowsOfLastRun() const
{
    if (!accounts_.Active())
        return {};
    return [this](int position) { return accounts_.ListedInLastRun(table_.AccountOf(position)); };
}

void RunController::SetState(const RunState& state)
{
    state_ = state;
    view_.ShowRunState(state_);
}

// ---------------------------------------------------------------------------
// Starting

void RunController::StartAccount()
{
    tokenRetried_ = false;
    StartOne(false);
}

void RunController::StartOne(bool refused)
{
    // One sign-in at a time: reading the secret store waits, where F5 could
    // otherwise start a second one.
    if (SigningIn() || gathering_)
        return;
    LeaveAllAccounts();
    // A refused token is renewed for the account whose server refused it:
    // after the connection ended that is the rows' account, whatever the
    // dialog has chosen since. A token goes to no other account's server.
    const SessionAccount account = refused ? session_.RowsAccount() : session_.Account();
    if (account.Logon != LogonMethod::OAuth2 || !services_.access) {
        session_.StartSession();
        return;
    }
    auto signIn = std::make_shared<SignIn>();
    signIn->pending = {{QString(), account}};
    signIn->refused = refused;
    signIn->done = [this, refused](std::vector<Pending> ready, QStringList) {
        SetState({.canStart = true, .canListAll = true, .canDelete = state_.canDelete});
        if (!ready.empty())
            StartWithToken(ready.front().logon, refused);
    };
    ObtainNextToken(signIn);
}

void RunController::StartWithToken(const SessionAccount& issuedFor, bool refused)
{
    // The refused logon was to delete the marked rows of a listing: the rows
    // stay, and the deletion goes on once the user confirms the marks as they
    // are now (they may have changed during the sign-in).
    if (refused && session_.CurrentPhase() == SessionPhase::Disconnected) {
        if (session_.RenewAccessToken(issuedFor, issuedFor.AccessToken))
            AskAndDeleteMarked();
        return;
    }
    SessionAccount& account = session_.Account();
    if (account.ServerName != issuedFor.ServerName || account.ServerPort != issuedFor.ServerPort
        || account.MailboxName != issuedFor.MailboxName || account.Logon != LogonMethod::OAuth2)
        return; // the account was changed during the sign-in; its own start asks for its token
    account.AccessToken = issuedFor.AccessToken;
    account.SaslMechanism = issuedFor.SaslMechanism;
    session_.StartSession();
}

bool RunController::ListNamedAccount(const QString& name)
{
    const std::optional<NamedAccount> account =
        services_.accounts ? services_.accounts->Find(name) : std::nullopt;
    if (!account)
        return false;
    if (SigningIn() || gathering_)
        return true;
    // The password comes from the secret store without waiting for it.
    gathering_ = true;
    services_.accounts->ForSessionLater(*account, this, [this](bool, const SessionAccount& logon) {
        gathering_ = false;
        session_.Account() = logon;
        StartAccount();
    });
    return true;
}

void RunController::ReadAnew()
{
    // While a run is under way the session is busy; once the listing is
    // complete it is idle, and a new logon ends the connection without QUIT.
    if (!(state_.canStart || Idle()) || SigningIn() || gathering_)
        return;
    if (accounts_.Active())
        ListAllAccounts();
    else
        StartAccount();
}

void RunController::ListAllAccounts()
{
    if (!services_.accounts || SigningIn() || gathering_)
        return;
    if (!state_.canStart && !Idle())
        return;
    const QList<NamedAccount> named = services_.accounts->Accounts();
    if (named.isEmpty()) {
        view_.ShowMessage({MessageIcon::Information, MessageButtons::Ok, ProgramName(),
                           tr("Es ist noch kein Konto eingerichtet. Legen Sie im Anmeldedialog "
                              "(„Bei POP3-Server anmelden“) unter „Konto:“ eines an.")});
        return;
    }
    // The passwords come from the secret store without waiting for it (an
    // unlock prompt may take a while); nothing else starts meanwhile.
    gathering_ = true;
    const bool couldDelete = state_.canDelete;
    SetState({.canStart = false, .canListAll = false, .canDelete = false});
    auto signIn = std::make_shared<SignIn>();
    signIn->pending.resize(named.size());
    auto unread = std::make_shared<int>(int(named.size()));
    for (int i = 0; i < named.size(); ++i) {
        const QString name = named.at(i).Name;
        services_.accounts->ForSessionLater(
            named.at(i), this, [this, signIn, unread, i, name, couldDelete](bool ok, const SessionAccount& logon) {
                signIn->pending[i] = {name, logon, !ok};
                if (!ok)
                    signIn->failures << name + QStringLiteral(": ")
                            + tr("Das Passwort konnte nicht aus dem Schlüsselbund gelesen werden.");
                if (--*unread > 0)
                    return;
                SetState({.canStart = false, .canListAll = false, .canDelete = couldDelete});
                signIn->done = [this](std::vector<Pending> ready, QStringList failures) {
                    gathering_ = false;
                    StartAll(std::move(ready), std::move(failures));
                };
                ObtainNextToken(signIn);
            });
    }
}

void RunController::StartAll(std::vector<Pending> ready, QStringList failures)
{
    std::vector<AccountSessions::Account> accounts;
    QStringList names;
    for (Pending& account : ready) {
        names << account.name;
        accounts.push_back({account.name, std::move(account.logon)});
    }
    session_.CloseConnection(); // no QUIT: the server deletes nothing
    view_.ShowAccounts(names);
    if (!accounts.empty())
        accounts_.ListAll(accounts);
    else
        SetState({.canStart = true, .canListAll = true, .canDelete = state_.canDelete});
    if (failures.isEmpty())
        return;
    const QString text = tr("Diese Konten wurden nicht eingelesen:") + QStringLiteral("\n\n")
        + failures.join(QStringLiteral("\n\n"));
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            accounts_.InTurn(
                [this, text] { view_.ShowMessage({MessageIcon::Error, MessageButtons::Ok, ProgramName(), text}); });
        },
        Qt::QueuedConnection);
}

void RunController::EndConnections()
{
    session_.CloseConnection();
    LeaveAllAccounts();
}

void RunController::LeaveAllAccounts()
{
    if (!accounts_.Active())
        return;
    accounts_.Clear();
    table_.RemoveAllRows();
    table_.SetAccountNames({});
    view_.ShowAccounts({});
}

// ---------------------------------------------------------------------------
// Signing in

void RunController::ObtainNextToken(std::shared_ptr<SignIn> signIn)
{
    std::vector<Pending>& pending = signIn->pending;
    while (signIn->next < pending.size() && pending[signIn->next].logon.Logon != LogonMethod::OAuth2)
        ++signIn->next;
    if (signIn->next >= pending.size() || !services_.access) {
        std::vector<Pending> ready;
        for (Pending& account : pending) {
            if (!account.dropped)
                ready.push_back(std::move(account));
        }
        signIn->done(std::move(ready), signIn->failures);
        return;
    }
    // No second start while the browser is open.
    SetState({.canStart = false, .canListAll = false, .canDelete = state_.canDelete, .signingIn = true});
    const size_t next = signIn->next;
    const QString name = pending[next].name;
    // The sign-in reports from inside socket, process and reply handlers;
    // what may open a message box or start a connection runs from the event
    // loop instead.
    const auto later = [this](std::function<void()> step) {
        QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
    };
    const auto signedIn = [this] { SetState({.canStart = false, .canListAll = false, .canDelete = state_.canDelete}); };
    services_.access->Obtain(
        pending[next].logon, signIn->refused,
        {.status =
             [this, name](const QString& text) {
                 ShowStatusText(name.isEmpty() ? QStringLiteral(" ") + text
                                               : QStringLiteral(" %1: %2").arg(name, text));
             },
         .notice =
             [this, later](const QString& text) {
                 later([this, text] {
                     view_.ShowMessage({MessageIcon::Information, MessageButtons::Ok, ProgramName(), text});
                 });
             },
         .granted =
             [this, later, signedIn, signIn, next](const QString& token) {
                 later([this, signedIn, signIn, next, token] {
                     signedIn();
                     SessionAccount& logon = signIn->pending[next].logon;
                     logon.AccessToken = token;
                     const OAuth2Provider* provider =
                         services_.providers ? services_.providers->ForServer(logon.ServerName) : nullptr;
                     logon.SaslMechanism = provider ? provider->Mechanism : QString();
                     ++signIn->next;
                     ObtainNextToken(signIn);
                 });
             },
         .failed =
             [this, later, signedIn, signIn, next, name](const QString& reason, bool cancelled) {
                 later([this, signedIn, signIn, next, name, reason, cancelled] {
                     signedIn();
                     signIn->pending[next].dropped = true;
                     if (name.isEmpty()) {
                         view_.ShowStatusText(cancelled ? tr(" Anmeldung im Browser abgebrochen")
                                                        : tr(" Anmeldung beim Anbieter gescheitert"));
                         if (!cancelled)
                             view_.ShowMessage({MessageIcon::Error, MessageButtons::Ok, ProgramName(), reason});
                     } else {
                         signIn->failures << name + QStringLiteral(": ")
                                 + (cancelled ? tr("Anmeldung im Browser abgebrochen") : reason);
                     }
                     ++signIn->next;
                     ObtainNextToken(signIn);
                 });
             }});
}

void RunController::CancelSignIn()
{
    if (services_.access && SigningIn())
        services_.access->Cancel();
}

// ---------------------------------------------------------------------------
// Deleting

void RunController::AskAndDeleteMarked()
{
    // Marks stay on rows the filter hides; the question says so.
    QString question = tr("Alle markierten Nachrichten löschen?");
    const int hidden = view_.HiddenMarkedRows();
    if (hidden > 0)
        question += hidden == 1 ? tr("\n\n1 markierte Nachricht ist durch den Filter ausgeblendet.")
                                //: %1: the number of marked messages the filter hides (more than one)
                                : tr("\n\n%1 markierte Nachrichten sind durch den Filter ausgeblendet.")
                                      .arg(hidden);
    const bool several = accounts_.Active();
    const std::vector<int> perAccount = several ? accounts_.MarkedCounts() : std::vector<int>();
    QStringList counts;
    QStringList notDeleted;
    for (size_t account = 0; account < perAccount.size(); ++account) {
        if (perAccount[account] == 0)
            continue;
        if (!accounts_.CanDelete(int(account))) {
            notDeleted << accounts_.Name(int(account));
            continue;
        }
        //: %1: "1 Nachricht", "3 Nachrichten" or, after the first account, a bare number; %2: the account's name
        counts << tr("%1 in %2").arg(counts.isEmpty() ? MessageCount(perAccount[account])
                                                     : QString::number(perAccount[account]),
                                     accounts_.Name(int(account)));
    }
    if (!counts.isEmpty())
        question += QStringLiteral("\n\n") + counts.join(QStringLiteral(", "));
    if (!notDeleted.isEmpty())
        //: %1: names of accounts whose listing failed
        question += tr("\n\nIn %1 wird nichts gelöscht: nicht vollständig eingelesen.")
                        .arg(notDeleted.join(QStringLiteral(", ")));
    MessageRequest request {MessageIcon::Question, MessageButtons::YesNo, ProgramName(), question};
    SpamSettings* spamSettings = services_.spamSettings;
    SpamOptions spamOptions = spamSettings ? spamSettings->Load() : SpamOptions();
    if (services_.spamJudge && services_.spamJudge->Filter().IsAvailable() && spamSettings) {
        request.checkBoxText = tr("Gelöschte Nachrichten als &Spam lernen");
        request.checked = &spamOptions.learnDeletedAsSpam;
    }
    const bool confirmed = view_.ShowMessage(request) == MessageAnswer::Yes;
    if (request.checked && spamOptions.learnDeletedAsSpam != spamSettings->Load().learnDeletedAsSpam)
        spamSettings->Save(spamOptions);
    if (!confirmed)
        return;
    // Learned before the rows go; the filter decides nothing about what
    // is deleted.
    if (request.checked && spamOptions.learnDeletedAsSpam) {
        QList<int> marked;
        for (int position = 1; position <= table_.NumberOfRows(); ++position) {
            if (table_.IsMarked(position))
                marked.append(position);
        }
        LearnAsSpam(marked);
    }
    if (!several) {
        session_.DeleteMarkedMessages();
        return;
    }
    if (counts.isEmpty()) {
        view_.ShowMessage({MessageIcon::Information, MessageButtons::Ok, ProgramName(),
                           tr("Sie haben keine Nachrichten zum Löschen markiert ...")});
        return;
    }
    accounts_.DeleteMarked();
}

void RunController::LearnAsSpam(const QList<int>& positions)
{
    SpamJudge* judge = services_.spamJudge;
    const SenderLists lists = services_.senderLists ? services_.senderLists->Load() : SenderLists();
    // Learned on the judging thread: a long message costs nothing here.
    const SpamJudge::Learning learning =
        judge->StartLearning(table_, positions, true, lists, [this] { TellOfSpamFilterFailure(); });
    if (!learning.succeeded) {
        TellOfSpamFilterFailure();
        return;
    }
    view_.ShowStatusText(LearningText(learning, true));
}

// ---------------------------------------------------------------------------
// What the sessions report

void RunController::AppendLogText(const QString& text, LogColour colour)
{
    view_.AppendLogText(0, text, colour);
}

void RunController::AppendLogUtf8(const QByteArray& text, LogColour colour)
{
    view_.AppendLogUtf8(0, text, colour);
}

void RunController::AppendAccountLogText(int account, const QString& text, LogColour colour)
{
    view_.AppendLogText(account, text, colour);
}

void RunController::AppendAccountLogUtf8(int account, const QByteArray& text, LogColour colour)
{
    view_.AppendLogUtf8(account, text, colour);
}

void RunController::ShowStatusText(const QString& text)
{
    lastStatus_ = text;
    view_.ShowStatusText(text);
}

void RunController::SetLoginButtonEnabled(bool enabled)
{
    SetState({.canStart = enabled, .canListAll = enabled, .canDelete = state_.canDelete, .signingIn = state_.signingIn});
}

void RunController::SetDeleteButtonEnabled(bool enabled)
{
    RunState state = state_;
    state.canDelete = enabled;
    SetState(state);
}

// A refused token is replaced once, with the refresh token or a new sign-in
// in the browser, and the logon tried again; a second refusal is shown.
void RunController::ShowFailure(const SessionFailure& failure)
{
    if (!accounts_.Active() && failure.Category() == FailureCategory::TokenRefused && services_.access
        && session_.RowsAccount().Logon == LogonMethod::OAuth2 && !tokenRetried_) {
        tokenRetried_ = true;
        view_.AppendLogText(
            0, tr("     [ Der Server hat den Zugangsschlüssel abgelehnt; er wird einmal erneuert ]\r\n\r\n"),
            LogColour::Black);
        StartOne(true);
        return;
    }
    SessionView::ShowFailure(failure);
}

// The block list marks after every listing (the rule is MarkBlockedSenders;
// the trust list always wins), then the spam score where the user asked for
// it; automatic marks go only to the accounts read anew.
void RunController::ListingComplete()
{
    tokenRetried_ = false;
    // The connection of one account may stay open; all accounts can be
    // listed from here all the same.
    RunState state = state_;
    state.canListAll = Idle() || state_.canStart;
    SetState(state);
    // Every row has its score before the rows move (judgements are put in
    // place by position) and before any marking by score.
    if (services_.spamJudge)
        services_.spamJudge->JudgePending();
    view_.ListingComplete();
    TellOfSpamFilterFailure();
    MarkBySenderLists();
    MarkBySpamScore();
}

void RunController::MarkBySenderLists()
{
    if (!services_.senderLists)
        return;
    TellOfUnreadableLists();
    const SenderLists& lists = services_.senderLists->Load();
    if (lists.blocked.isEmpty())
        return;
    const QString marked = MessageCount(MarkBlockedSenders(table_, lists, ListedRowsOfLastRun()));
    if (accounts_.Active())
        //: %1: the accounts' outcome, %2: "1 Nachricht" or "%1 Nachrichten"
        ShowStatusText(tr("%1; %2 nach der Sperrliste markiert").arg(lastStatus_, marked));
    else
        //: %1 "1 Nachricht" or "%1 Nachrichten"
        ShowStatusText(tr(" Konto komplett eingelesen; %1 nach der Sperrliste markiert").arg(marked));
}

void RunController::MarkBySpamScore()
{
    SpamJudge* judge = services_.spamJudge;
    if (!judge || !services_.spamSettings || !judge->Filter().CanScore())
        return;
    const std::optional<int> from = services_.spamSettings->Load().autoMarkFrom;
    if (!from)
        return;
    const QString marked = MessageCount(MarkSpamScoresFrom(table_, *from, ListedRowsOfLastRun()));
    if (accounts_.Active())
        //: %1: the accounts' outcome, %2: "1 Nachricht" or "%1 Nachrichten", %3 the spam score from which rows are marked
        ShowStatusText(tr("%1; %2 ab Spam-Wert %3 markiert").arg(lastStatus_, marked, QString::number(*from)));
    else
        //: %1 "1 Nachricht" or "%1 Nachrichten", %2 the spam score from which rows are marked
        ShowStatusText(tr(" Konto komplett eingelesen; %1 ab Spam-Wert %2 markiert").arg(marked, QString::number(*from)));
}

void RunController::TellOfSpamFilterFailure()
{
    if (!services_.spamJudge)
        return;
    if (const std::optional<TokenStoreFailure> failure = services_.spamJudge->Filter().TakeFailure())
        view_.ShowMessage({MessageIcon::Error, MessageButtons::Ok, ProgramName(), SpamFilterFailureText(*failure)});
}

void RunController::TellOfUnreadableLists()
{
    SenderListSettings* lists = services_.senderLists;
    if (!lists)
        return;
    const QString text = UnreadableListsText(lists->TakeUnreadableLists(), lists->FilePath());
    if (!text.isEmpty())
        view_.ShowMessage({MessageIcon::Information, MessageButtons::Ok, ProgramName(), text});
}
