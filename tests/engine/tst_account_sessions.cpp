// Several accounts at once, each on its own in-memory connection: rows stay
// with their account, a failing account stops none of the others and is
// told once, deletions go to each account's own server by its own numbers,
// and questions wait for each other.

#include "FakeTransport.h"
#include "LockStepMailbox.h"
#include "MemoryServerTrust.h"
#include "RecordingView.h"
#include "messages/MessageTable.h"
#include "run/AccountSessions.h"

#include <QEventLoop>
#include <QTimer>
#include <QtTest>

namespace {

using LockStepMailbox::Top;

// A view whose message boxes run an event loop of their own, as real ones
// do, and which counts how many are open at once.
class ModalView : public RecordingView
{
public:
    MessageAnswer ShowMessage(const MessageRequest& request) override
    {
        ++open;
        mostOpen = std::max(mostOpen, open);
        QEventLoop loop;
        QTimer::singleShot(30, &loop, &QEventLoop::quit);
        loop.exec();
        --open;
        return RecordingView::ShowMessage(request);
    }
    void ListingComplete() override { ++listingsComplete; }

    int open = 0;
    int mostOpen = 0;
    int listingsComplete = 0;
};

struct AccountsRig {
    MessageTable table;
    ModalView view;
    MemoryServerTrust trust;
    std::vector<FakeTransport*> transports; // owned by the sessions
    AccountSessions accounts {table, view, [this] {
                                  auto transport = std::make_unique<FakeTransport>();
                                  transports.push_back(transport.get());
                                  return transport;
                              }};

    AccountsRig() { accounts.SetServerTrust(&trust); }

    // Accounts without encryption ("Keine"): greeting, USER, PASS in lock-step.
    void Start(const QStringList& names, ConnectionSecurity security = ConnectionSecurity::None)
    {
        std::vector<AccountSessions::Account> list;
        for (const QString& name : names)
            list.push_back({name, {QStringLiteral("pop.%1.example").arg(name.toLower()), 110, name.toLower(),
                                   QStringLiteral("Geheim"), security}});
        accounts.ListAll(list);
    }
    FakeTransport& Server(int account) { return *transports.at(account); }
    void LogOn(int account) { LockStepMailbox::LogOn(Server(account)); }
    void List(int account, const QList<QByteArray>& subjects) { LockStepMailbox::List(Server(account), subjects); }
    QStringList AnswerDeletion(int account) { return LockStepMailbox::AnswerDeletion(Server(account)); }
    QStringList Subjects(int account) const
    {
        QStringList subjects;
        for (int position = 1; position <= table.NumberOfRows(); ++position) {
            if (table.AccountOf(position) == account)
                subjects << table.SubItem(position, MessageTable::SubjectColumn);
        }
        return subjects;
    }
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

class AccountSessionsTest : public QObject
{
    Q_OBJECT

private slots:
    void accountsListTogetherAndFailOnTheirOwn()
    {
        AccountsRig rig;
        rig.Start({"Privat", "Verein", "Arbeit"});
        QCOMPARE(int(rig.transports.size()), 3);
        QCOMPARE(rig.table.columnCount(), MessageTable::ColumnCount); // "Konto:" shows
        rig.LogOn(0);
        rig.LogOn(1);
        // Arbeit refuses the password; the others go on.
        rig.Server(2).Feed("+OK ready\r\n");
        rig.Server(2).Feed("+OK\r\n");
        rig.Server(2).Feed("-ERR [AUTH] Authentication failed.\r\n");
        // Replies of the two accounts interleave; each row stays with its own.
        rig.Server(0).Feed("+OK 1 100\r\n");
        rig.Server(1).Feed("+OK 1 100\r\n");
        rig.Server(1).Feed(Top("V1"));
        rig.Server(0).Feed(Top("P1"));
        rig.List(1, {});
        rig.Server(0).Feed("+OK 2 100\r\n");
        rig.Server(0).Feed(Top("P2"));
        rig.Server(0).Feed("-ERR no such message\r\n");

        QTRY_COMPARE(rig.view.listingsComplete, 1);
        QCOMPARE(rig.Subjects(0), (QStringList {"P1", "P2"}));
        QCOMPARE(rig.Subjects(1), (QStringList {"V1"}));
        QCOMPARE(rig.Subjects(2), QStringList());
        QCOMPARE(rig.table.SubItem(rig.Position("V1"), MessageTable::AccountColumn), QStringLiteral("Verein"));
        QCOMPARE(rig.view.listCaption, QStringLiteral("Nachrichtenübersicht (3)"));
        QCOMPARE(rig.view.statusText, QStringLiteral(" Komplett eingelesen: Privat, Verein. Fehlgeschlagen: Arbeit"));
        QVERIFY(rig.view.loginEnabled);
        QVERIFY(rig.view.deleteEnabled);
        // The failure is told once, naming the account, after the others.
        QTRY_COMPARE(rig.view.messages.size(), 1);
        QVERIFY2(rig.view.messages.first().text.startsWith(QStringLiteral("Diese Konten konnten nicht eingelesen werden:\n\nArbeit: ")), qPrintable(rig.view.messages.first().text));
        QTest::qWait(50);
        QCOMPARE(rig.view.messages.size(), 1);
        QVERIFY(rig.view.failures.isEmpty()); // no box of its own
    }

    // The marked rows are deleted by each account's own numbers on its own
    // connection, also after the table was sorted; an account without marks
    // is not touched, and the others read their mailbox anew.
    void deletionGoesToEachAccountsOwnServer()
    {
        AccountsRig rig;
        rig.Start({"Privat", "Verein", "Arbeit"});
        for (int account = 0; account < 3; ++account)
            rig.LogOn(account);
        rig.List(0, {"P1", "P2", "P3"});
        rig.List(1, {"V1", "V2"});
        rig.List(2, {"A1"});
        QTRY_COMPARE(rig.view.listingsComplete, 1);
        rig.table.SetSortColumn(MessageTable::SubjectColumn);
        rig.table.SetSortAscending(false);
        rig.table.SetSorted(true);
        rig.table.SetMarked(rig.Position("P2"), true);
        rig.table.SetMarked(rig.Position("V1"), true);
        QCOMPARE(rig.accounts.MarkedCounts(), (std::vector<int> {1, 1, 0}));
        for (FakeTransport* transport : rig.transports)
            transport->sent.clear();

        rig.accounts.DeleteMarked();
        QCOMPARE(rig.AnswerDeletion(0), QStringList {"DELE 2\r\n"});
        QCOMPARE(rig.AnswerDeletion(1), QStringList {"DELE 1\r\n"});
        QVERIFY(rig.Server(2).sent.isEmpty());
        rig.Server(0).Feed("+OK Bye\r\n");
        rig.Server(1).Feed("+OK Bye\r\n");
        // Both read their mailbox anew; Arbeit's row stays as it was.
        QCOMPARE(rig.Server(0).connects.size(), 2);
        QCOMPARE(rig.Server(1).connects.size(), 2);
        QCOMPARE(rig.Server(2).connects.size(), 1);
        QCOMPARE(rig.Subjects(2), QStringList {"A1"});
        rig.LogOn(0);
        rig.LogOn(1);
        rig.List(0, {"P1", "P3"});
        rig.List(1, {"V2"});
        QTRY_COMPARE(rig.view.listingsComplete, 2);
        QCOMPARE(rig.view.statusText, QStringLiteral(" Gelöscht und neu eingelesen: Privat, Verein"));
        QCOMPARE(rig.table.NumberOfRows(), 4);
    }

    // A deletion after a new logon that is refused leaves the rows as they
    // were, as a complete listing does; it is told as failed all the same.
    void refusedDeletionAfterANewLogonIsTold()
    {
        AccountsRig rig;
        rig.Start({"Privat", "Verein"});
        rig.LogOn(0);
        rig.LogOn(1);
        rig.List(0, {"P1"});
        rig.List(1, {"V1"});
        QTRY_COMPARE(rig.view.listingsComplete, 1);
        rig.Server(0).Fail(Transport::Failure::ClosedByServer); // the server ends the idle connection
        rig.table.SetMarked(rig.Position("P1"), true);
        rig.Server(0).sent.clear();
        rig.accounts.DeleteMarked();
        rig.Server(0).Feed("+OK ready\r\n");
        rig.Server(0).Feed("+OK\r\n");
        rig.Server(0).Feed("-ERR [AUTH] Authentication failed.\r\n");
        QTRY_COMPARE(rig.view.messages.size(), 1);
        QVERIFY(rig.view.messages.first().text.startsWith(
            QStringLiteral("Beim Löschen ist in diesen Konten ein Fehler aufgetreten:\n\nPrivat: ")));
        QCOMPARE(rig.view.statusText, QStringLiteral(" Fehlgeschlagen: Privat"));
        QVERIFY(rig.Server(0).sent.filter(QStringLiteral("DELE")).isEmpty());
        QCOMPARE(rig.Subjects(0), QStringList {"P1"});
    }

    // Two servers without encryption ask at the same time; the second
    // question waits until the first box is closed.
    void questionsComeOneAtATime()
    {
        AccountsRig rig;
        rig.view.answers = {MessageAnswer::No, MessageAnswer::No};
        rig.Start({"Privat", "Verein"}, ConnectionSecurity::Automatic);
        for (int account = 0; account < 2; ++account) {
            rig.Server(account).Feed("+OK ready\r\n");
            rig.Server(account).Feed("+OK\r\nUSER\r\n.\r\n"); // CAPA without STLS
        }
        QTRY_COMPARE(rig.view.messages.size(), 2);
        QCOMPARE(rig.view.mostOpen, 1);
        // Neither logged on in the clear.
        for (int account = 0; account < 2; ++account)
            QVERIFY(!rig.Server(account).sent.join(QString()).contains(QLatin1String("PASS")));
    }
};

QTEST_MAIN(AccountSessionsTest)
#include "tst_account_sessions.moc"
