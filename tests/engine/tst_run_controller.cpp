// The run controller without a window: one account and three accounts read,
// refused and deleted through it, the sign-in and its one renewal of a
// refused token, and what it reports to its view.

#include "FakePasswordStore.h"
#include "FakeTransport.h"
#include "LockStepMailbox.h"
#include "MemoryServerTrust.h"
#include "MessageBoxAnswers.h"
#include "messages/MessageTable.h"
#include "run/RunController.h"
#include "settings/AccountList.h"
#include "settings/AppSettings.h"
#include "settings/SecretKeys.h"
#include "signin/BrowserSignIn.h"
#include "signin/OAuth2Access.h"
#include "signin/OAuth2Provider.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {


// Records what the controller reports; answers its questions from a script.
class RecordingRunView : public RunView, public MessageBoxAnswers
{
public:
    // Each account index gets one growing string, so tests search it with contains(); the colour
    // is dropped.
    void AppendLogText(int account, const QString& text, LogColour) override { logs[account] += text; }
    // UTF-8 bytes are decoded before appending, so raw server text and formatted text end up in
    // the same per-account string.
    void AppendLogUtf8(int account, const QByteArray& text, LogColour) override
    {
        logs[account] += QString::fromUtf8(text);
    }
    // Only the latest status text is kept; earlier ones are overwritten.
    void ShowStatusText(const QString& text) override { status = text; }
    void SetWindowCaption(const QString& text) override { caption = text; }
    void SetListCaption(const QString&) override {}
    // Keeps only the latest state, from which the tests read canStart and canDelete.
    void ShowRunState(const RunState& shown) override { state = shown; }
    void ShowWaitProgress(int) override {}
    // Questions go to Answer() of MessageBoxAnswers; the messages and answers lists the tests use
    // are not declared here, so they come from that base.
    MessageAnswer ShowMessage(const MessageRequest& request) override { return Answer(request); }
    void ShowAccounts(const QStringList& shown) override { accounts = shown; }
    // Counts completed listings; the three-account run waits for exactly one, so the controller
    // reports completion once for the whole run rather than per account.
    void ListingComplete() override { ++listingsComplete; }

    QMap<int, QString> logs;
    QString status;
    QString caption;
    RunState state;
    QStringList accounts;
    int listingsComplete = 0;
};

// Members are built in declaration order, and later ones use earlier ones: folder before settings
// and providers, settings and passwords before accountList, providers, passwords and browser
// before access, and all of these before run.
struct ControllerRig {
    QTemporaryDir folder;
    MessageTable table;
    RecordingRunView view;
    MemoryServerTrust trust;
    FakePasswordStore passwords;
    // The settings file lives in the temporary folder, so each rig starts with no saved accounts.
    AppSettings settings {folder.filePath(QStringLiteral("mailvane.ini"))};
    AccountList accountList {settings, passwords};
    OAuth2Providers providers {{folder.path()}};
    // The sign-in callback ignores the URL it is given, so no browser is opened during the tests.
    BrowserSignIn browser {[](const QUrl&) {}};
    OAuth2Access access {providers, passwords, browser};
    FakeTransport single;
    // Raw pointers, recorded in creation order before ownership moves out of the factory;
    // Server(i) indexes them.
    std::vector<FakeTransport*> transports; // of several accounts, owned by their sessions
    // One-account runs use `single`; each account of a multi-account run gets a fresh transport
    // from this factory, which is how the test counts three after ListAllAccounts.
    RunController run {table, single, view, [this] {
                           auto transport = std::make_unique<FakeTransport>();
                           transports.push_back(transport.get());
                           return transport;
                       }};

    ControllerRig()
    {
        // The controller gets these collaborators by address; all are declared before `run`, so
        // they are destroyed after it.
        run.Attach({.trust = &trust, .access = &access, .providers = &providers, .accounts = &accountList});
        run.Session().SetTickInterval(1);
    }
    // Named accounts without encryption, their passwords in the store.
    void AddAccounts(const QStringList& names)
    {
        // For "Privat" this saves host "pop.privat.example", port 110, mailbox "privat", with the
        // password "Geheim" stored under the key built from those three values.
        for (const QString& name : names) {
            const QString host = QStringLiteral("pop.%1.example").arg(name.toLower());
            QVERIFY(accountList.Save({.Name = name, .Host = host, .Port = 110, .Mailbox = name.toLower(),
                                      .Security = ConnectionSecurity::None}));
            passwords.secrets.insert(PasswordSecretKey(name.toLower(), host, 110).current, QStringLiteral("Geheim"));
        }
    }
    // The connection of account `account`: the program's own for one account.
    FakeTransport& Server(int account) { return transports.empty() ? single : *transports.at(account); }
    void LogOn(int account) { LockStepMailbox::LogOn(Server(account)); }
    void List(int account, const QList<QByteArray>& subjects) { LockStepMailbox::List(Server(account), subjects); }
    QStringList AnswerDeletion(int account) { return LockStepMailbox::AnswerDeletion(Server(account)); }
    // Rows are numbered from 1 through NumberOfRows(); the first row whose subject matches wins,
    // and 0 means no row has it.
    int Position(const QString& subject) const
    {
        for (int position = 1; position <= table.NumberOfRows(); ++position) {
            if (table.SubItem(position, MessageTable::SubjectColumn) == subject)
                return position;
        }
        return 0;
    }
};

} // namespace

class RunControllerTest : public QObject
{
    Q_OBJECT

private slots:
    // One account and three go the same way: listed, one refusing its
    // password told once, then each account's marked rows deleted on its own
    // connection by its own numbers after one question.
    void accountsAreListedAndDeleted_data()
    {
        QTest::addColumn<QStringList>("names");
        // An empty list selects the one-account path, which sets the account on the session
        // directly.
        QTest::newRow("one account") << QStringList {};
        QTest::newRow("three accounts") << QStringList {"Privat", "Verein", "Arbeit"};
    }
    void accountsAreListedAndDeleted()
    {
        QFETCH(QStringList, names);
        ControllerRig rig;
        const bool several = !names.isEmpty();
        if (several) {
            rig.AddAccounts(names);
            // Listing all accounts disables starting at once, before any connection exists.
            rig.run.ListAllAccounts();
            QVERIFY(!rig.view.state.canStart);
            // The transports appear only after the passwords were read, hence a waiting compare
            // rather than a plain one.
            QTRY_COMPARE(int(rig.transports.size()), 3); // once the passwords were read
            // The view lists the accounts in the order they were saved.
            QCOMPARE(rig.view.accounts, names);
        } else {
            // Clear text is allowed beforehand, so no consent question is asked and the messages
            // list stays empty.
            rig.trust.AllowClearText(QStringLiteral("pop.privat.example"), 110);
            rig.run.Session().Account() = {QStringLiteral("pop.privat.example"), 110, QStringLiteral("privat"),
                                           QStringLiteral("Geheim"), ConnectionSecurity::None};
            rig.run.StartAccount();
        }
        QVERIFY(!rig.view.state.canStart);
        // Index 0 is `single` in the one-account case and Privat's transport in the three-account
        // case.
        rig.LogOn(0);
        rig.List(0, {"P1", "P2"});
        if (several) {
            rig.LogOn(1);
            rig.List(1, {"V1"});
            // Arbeit greets, accepts USER and refuses PASS, so only its logon fails and it adds no
            // rows.
            for (const char* reply : {"+OK ready\r\n", "+OK\r\n", "-ERR [AUTH] Authentication failed.\r\n"})
                rig.Server(2).Feed(reply);
        }
        QTRY_COMPARE(rig.view.listingsComplete, 1);
        QVERIFY(rig.view.state.canDelete);
        // Two rows from P1 and P2, plus V1 from Verein when three accounts run; nothing from
        // Arbeit.
        QCOMPARE(rig.table.NumberOfRows(), several ? 3 : 2);
        if (several) {
            QTRY_COMPARE(rig.view.messages.size(), 1); // the refusal, told once
            QVERIFY(rig.view.messages.first().text.contains(QStringLiteral("Arbeit")));
            rig.view.messages.clear();
        } else {
            QVERIFY(rig.view.messages.isEmpty());
        }

        // Marks by subject, since row positions of messages from several accounts are not fixed by
        // the test.
        rig.table.SetMarked(rig.Position(QStringLiteral("P2")), true);
        if (several)
            rig.table.SetMarked(rig.Position(QStringLiteral("V1")), true);
        // The Yes is queued before the question is asked, because ShowMessage answers
        // synchronously from the script.
        rig.view.answers.push_back(MessageAnswer::Yes);
        rig.run.AskAndDeleteMarked();
        // One question covers the marked rows of every account.
        QCOMPARE(rig.view.messages.size(), 1);
        QVERIFY(rig.view.messages.first().text.startsWith(QStringLiteral("Alle markierten Nachrichten löschen?")));
        // P2 is message 2 on its own server and V1 message 1 on Verein's, so each DELE carries the
        // server's number, not the table row.
        QCOMPARE(rig.AnswerDeletion(0), QStringList {QStringLiteral("DELE 2\r\n")});
        if (several) {
            QCOMPARE(rig.AnswerDeletion(1), QStringList {QStringLiteral("DELE 1\r\n")});
            // Arbeit, which never logged on, receives no DELE.
            QVERIFY(rig.Server(2).sent.filter(QStringLiteral("DELE")).isEmpty());
        }
    }

    // A token the server refuses is renewed once (here by the provider's
    // token command) and the logon tried again; a second refusal is shown.
    void refusedTokenIsRenewedOnce()
    {
        ControllerRig rig;
        // The provider file names the server and a shell command whose output becomes the token.
        QFile file(rig.folder.filePath(QStringLiteral("oauth2-providers.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Test]\nServers=pop.example.org\nTokenCommand=printf tok\n");
        file.close();
        // Assigned into the existing object, because the file was written after the rig read the
        // empty folder; the address given to Attach and to access stays the same.
        rig.providers = OAuth2Providers({rig.folder.path()});
        rig.trust.AllowClearText(QStringLiteral("pop.example.org"), 110, LogonMethod::OAuth2);
        // The account carries no token, so the first one must come from the provider's command.
        rig.run.Session().Account() = {QStringLiteral("pop.example.org"), 110, QStringLiteral("anna"), {},
                                       ConnectionSecurity::None, LogonMethod::OAuth2};
        rig.run.StartAccount();
        // Each pass is one connection: greeting, CAPA offering OAUTHBEARER, the AUTH line, then a
        // refusal.
        for (int logon = 1; logon <= 2; ++logon) {
            QTRY_COMPARE(rig.single.connects.size(), logon);
            rig.single.Feed("+OK ready\r\n");
            rig.single.Feed("+OK\r\nSASL OAUTHBEARER\r\n.\r\n"); // CAPA
            QTRY_VERIFY(!rig.single.sent.filter(QStringLiteral("AUTH OAUTHBEARER")).isEmpty());
            rig.single.Feed("-ERR [AUTH] Authentication failed.\r\n");
            // Exactly one AUTH per connection, so the logon is not retried on the same connection.
            QCOMPARE(rig.single.sent.filter(QStringLiteral("AUTH")).size(), 1);
            // Cleared so the next pass's filter counts only the second connection.
            rig.single.sent.clear();
        }
        // After the second refusal one error box is shown, and no third connection is made.
        QTRY_COMPARE(rig.view.messages.size(), 1);
        QCOMPARE(rig.view.messages.first().icon, MessageIcon::Error);
        QVERIFY(rig.view.logs.value(0).contains(QStringLiteral("er wird einmal erneuert")));
        QCOMPARE(rig.single.connects.size(), 2);
    }
};

QTEST_GUILESS_MAIN(RunControllerTest)
#include "tst_run_controller.moc"
