// The deletion run in memory: exact commands and step codes, what is deleted,
// and every way it can end.
#include "EngineRig.h"
#include "FailureValues.h"
#include "messages/ColumnSorter.h"
#include "messages/MessageTable.h"
#include "session/Pop3Session.h"

#include <QTest>

namespace {

// A session that has listed `sizes.size()` messages and waits, logged on.
struct Rig : EngineRig {
    explicit Rig(const QList<int>& sizes)
    {
        LogOn();
        for (int n = 1; n <= sizes.size(); ++n) {
            Server("+OK " + QByteArray::number(n) + ' ' + QByteArray::number(sizes.at(n - 1)) + "\r\n");
            Server("+OK\r\nSubject: " + QByteArray::number(n) + "\r\n.\r\n");
        }
        Server("-ERR no such message\r\n");
        transport.sent.clear();
        view.log.clear();
        view.events.clear();
    }
};

} // namespace

class DeletionRunTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheMarkedRowIsDeleted()
    {
        Rig rig({100, 200, 300});
        rig.table.SetMarked(2, true);
        rig.session.DeleteMarkedMessages();
        QCOMPARE(rig.view.statusText, QStringLiteral(" Die markierten Mails werden gelöscht ..."));
        QVERIFY(!rig.session.SessionIdle());
        QVERIFY2(!rig.view.deleteEnabled, "no second start while the run is under way");
        rig.session.DeleteMarkedMessages(); // a second click changes nothing
        for (int reply = 0; reply < 5; ++reply)
            rig.Server("+OK\r\n");
        QCOMPARE(rig.Commands(), (QStringList {"--> SEND(2001): NOOP", "--> SEND(2001): NOOP",
                                               "--> SEND(2002): DELE 2", "--> SEND(2001): NOOP",
                                               "--> SEND(2001): NOOP", "--> SEND(2003): QUIT"}));
        QVERIFY(rig.view.LogText().contains(QStringLiteral("     [ Nachricht wurde gelöscht ]\r\n\r\n")));
        rig.Server("+OK Logging out.\r\n");
        QVERIFY(rig.view.LogText().contains(QStringLiteral("     [ Verbindung wurde abgebaut ]\r\n\r\n")));

        // The mailbox is read anew on a fresh connection.
        QCOMPARE(rig.session.SessionStep(), 1000);
        QCOMPARE(rig.transport.connects.size(), 2);
        QCOMPARE(rig.table.NumberOfRows(), 0);
        QCOMPARE(rig.view.listCaption, QStringLiteral("Nachrichtenübersicht (0)"));
        QVERIFY(rig.view.messages.isEmpty());
    }

    void sortedTableDeletesByTheRowsOwnNumber()
    {
        Rig rig({500, 100, 300, 200});
        ColumnSorter sorter(rig.table);
        sorter.HeaderClicked(6, true); // by size: 2, 4, 3, 1
        rig.table.SetMarked(1, true);  // message 2
        rig.table.SetMarked(4, true);  // message 1
        rig.session.DeleteMarkedMessages();
        while (rig.session.SessionStep() != 2003)
            rig.Server("+OK\r\n");
        QCOMPARE(rig.transport.sent.filter(QStringLiteral("DELE")), (QStringList {"DELE 2\r\n", "DELE 1\r\n"}));
        QCOMPARE(rig.transport.sent.count(QStringLiteral("NOOP\r\n")), 5); // N + 1
        QCOMPARE(rig.transport.sent.last(), QStringLiteral("QUIT\r\n"));
    }

    void failures_data()
    {
        using Kind = SessionFailure::Kind;
        const QString server = QStringLiteral("pop.example.org");
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<int>("failure"); // a Transport::Failure after the replies, or -1
        QTest::addColumn<SessionFailure>("expected");
        QTest::addColumn<bool>("quitSent");
        // Rows 1 and 3 of three are marked: NOOP, DELE 1, NOOP, NOOP, DELE 3, NOOP, then QUIT.
        QTest::newRow("negative DELE") << QList<QByteArray> {"+OK\r\n", "-ERR locked\r\n"} << -1
                                       << SessionFailure {.kind = Kind::DeleRefused, .server = server, .number = 1}
                                       << false;
        QTest::newRow("negative QUIT")
            << QList<QByteArray> {"+OK\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n",
                                  "-ERR some deleted messages not removed\r\n"}
            << -1 << SessionFailure {.kind = Kind::QuitRefused, .server = server} << true;
        QTest::newRow("server leaves during the run")
            << QList<QByteArray> {"+OK\r\n", "+OK\r\n"} << int(Transport::Failure::ClosedByServer)
            << SessionFailure {.kind = Kind::ClosedWhileDeleting, .server = server} << false;
        QTest::newRow("server leaves after QUIT")
            << QList<QByteArray> {"+OK\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n"}
            << int(Transport::Failure::ClosedByServer) << SessionFailure {.kind = Kind::ClosedAfterQuit, .server = server}
            << true;
    }
    void failures()
    {
        QFETCH(QList<QByteArray>, replies);
        QFETCH(int, failure);
        QFETCH(SessionFailure, expected);
        QFETCH(bool, quitSent);
        Rig rig({100, 200, 300});
        rig.table.SetMarked(1, true);
        rig.table.SetMarked(3, true);
        rig.session.DeleteMarkedMessages();
        for (const QByteArray& reply : replies)
            rig.Server(reply);
        if (failure >= 0)
            rig.transport.Fail(Transport::Failure(failure));
        QTRY_COMPARE(rig.view.failures, QList<SessionFailure> {expected});
        QCOMPARE(rig.transport.sent.contains(QStringLiteral("QUIT\r\n")), quitSent);
        QVERIFY(!rig.transport.IsConnected());
        QVERIFY(rig.view.loginEnabled);
        QVERIFY(!rig.view.deleteEnabled);
        QCOMPARE(rig.table.NumberOfRows(), 3); // the rows stay
    }

    void nothingMarkedOnlyTells()
    {
        Rig rig({100, 200});
        rig.session.DeleteMarkedMessages();
        QCOMPARE(rig.view.MessageTexts(), QStringList {"Sie haben keine Nachrichten zum Löschen markiert ..."});
        QCOMPARE(rig.view.messages.first().icon, MessageIcon::Information);
        QVERIFY(rig.transport.sent.isEmpty());
        QVERIFY(rig.session.SessionIdle());
        QVERIFY(rig.view.deleteEnabled);
    }

    void connectionDroppedWhileMarking()
    {
        Rig rig({100, 200});
        rig.table.SetMarked(1, true);
        rig.transport.connected = false; // the server logged the idle client out unnoticed
        rig.session.DeleteMarkedMessages();
        // The rig's server names no unique ids: a new logon could not find
        // the marked message safely, so none is made.
        QTRY_COMPARE(rig.view.failures,
                     (QList<SessionFailure> {{.kind = SessionFailure::Kind::NoIdsForNewLogon, .server = "pop.example.org"}}));
        QVERIFY(rig.transport.sent.isEmpty());
        QVERIFY(rig.table.IsMarked(1));
    }

    // The server ended the idle connection; on the new logon for the
    // deletion the server shows another certificate than the trusted one:
    // the change warning, nothing sent, and the rows, marks and pin stay.
    void changedCertificateOnTheNewLogonDeletesNothing()
    {
        EngineRig rig(ConnectionSecurity::Implicit);
        rig.session.Account().ServerPort = 995;
        const QByteArray trusted(64, 'a');
        rig.trust.PinCertificate(QStringLiteral("pop.example.org"), 995, trusted);
        rig.session.StartSession();
        rig.transport.FinishHandshake();
        for (const char* reply : {"+OK ready\r\n", "+OK\r\nUSER\r\nUIDL\r\n.\r\n", "+OK\r\n", "+OK\r\n",
                                  "+OK\r\n1 a\r\n.\r\n", "+OK 1 100\r\n", "+OK\r\nSubject: Eins\r\n.\r\n",
                                  "-ERR no such message\r\n"})
            rig.Server(reply);
        QVERIFY(rig.ListingComplete());
        rig.transport.Fail(Transport::Failure::ClosedByServer);
        rig.table.SetMarked(1, true);
        rig.ForgetSent();

        rig.session.DeleteMarkedMessages();
        QCOMPARE(rig.transport.connects.size(), 2);
        QCOMPARE(rig.transport.pinned, trusted);
        emit rig.transport.CertificateRejected(QStringLiteral("Das Zertifikat ist selbst signiert."), QByteArray(64, 'b'));
        QTRY_COMPARE(rig.view.messages.size(), 1);
        QVERIFY(rig.view.messages.first().text.startsWith(QStringLiteral("WARNUNG: Das Zertifikat des POP3-Servers")));
        QVERIFY(rig.transport.sent.isEmpty());
        QCOMPARE(rig.trust.PinnedCertificate(QStringLiteral("pop.example.org"), 995), trusted);
        QCOMPARE(rig.session.CurrentPhase(), Pop3Session::Phase::Disconnected);
        QVERIFY(rig.table.IsMarked(1));
        QVERIFY(rig.view.deleteEnabled);
    }

    // After the connection ended, a start refused for a line break changes
    // nothing: rows, marks and the delete button stay, and the deletion logs
    // on to the account the rows were listed from, never the refused one.
    void refusedStartKeepsTheRowsAndTheirAccount()
    {
        EngineRig rig;
        for (const char* reply : {"+OK ready\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n1 a\r\n2 b\r\n.\r\n",
                                  "+OK 1 100\r\n", "+OK\r\nSubject: Eins\r\n.\r\n", "+OK 2 200\r\n",
                                  "+OK\r\nSubject: Zwei\r\n.\r\n", "-ERR no such message\r\n"}) {
            if (rig.transport.connects.isEmpty())
                rig.session.StartSession();
            rig.Server(reply);
        }
        QVERIFY(rig.ListingComplete());
        rig.transport.Fail(Transport::Failure::ClosedByServer);
        rig.table.SetMarked(2, true);
        rig.ForgetSent();

        rig.session.Account() = {QStringLiteral("other.example.org"), 110, QStringLiteral("bert"),
                                 QStringLiteral("Geheim\r\nDELE 1"), ConnectionSecurity::None};
        QVERIFY(!rig.session.StartSession());
        QTRY_COMPARE(rig.view.messages.size(), 1);
        QCOMPARE(rig.transport.connects.size(), 1);
        QCOMPARE(rig.table.NumberOfRows(), 2);
        QVERIFY(rig.table.IsMarked(2));
        QVERIFY(rig.view.deleteEnabled);
        QCOMPARE(rig.session.CurrentPhase(), Pop3Session::Phase::Disconnected);

        rig.session.DeleteMarkedMessages();
        QCOMPARE(rig.transport.connects.last(), QStringLiteral("pop.example.org:110"));
        for (const char* reply : {"+OK ready\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n1 a\r\n2 b\r\n.\r\n",
                                  "+OK\r\n1 100\r\n2 200\r\n.\r\n", "+OK\r\n", "+OK\r\n"})
            rig.Server(reply);
        QCOMPARE(rig.transport.sent, (QStringList {"USER anna\r\n", "PASS Geheim 1\r\n", "UIDL\r\n", "LIST\r\n",
                                                   "DELE 2\r\n", "NOOP\r\n", "QUIT\r\n"}));
    }

    // After a new logon too: a "+OK" the server slips in moves every reply
    // one place, and the refusal of DELE 2 meets the NOOP after it, not QUIT.
    void slippedRefusalAfterANewLogonNeverMeetsQuit()
    {
        EngineRig rig;
        rig.session.StartSession();
        for (const char* reply : {"+OK ready\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n1 a\r\n2 b\r\n.\r\n",
                                  "+OK 1 100\r\n", "+OK\r\nSubject: Eins\r\n.\r\n", "+OK 2 200\r\n",
                                  "+OK\r\nSubject: Zwei\r\n.\r\n", "-ERR no such message\r\n"})
            rig.Server(reply);
        rig.transport.Fail(Transport::Failure::ClosedByServer);
        rig.table.SetMarked(1, true);
        rig.table.SetMarked(2, true);
        rig.session.DeleteMarkedMessages();
        for (const char* reply : {"+OK ready\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n1 a\r\n2 b\r\n.\r\n"})
            rig.Server(reply);
        rig.ForgetSent();
        for (const char* reply : {"+OK\r\n1 100\r\n2 200\r\n.\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n", "-ERR locked\r\n"})
            rig.Server(reply);
        QCOMPARE(rig.transport.sent, (QStringList {"DELE 1\r\n", "NOOP\r\n", "DELE 2\r\n", "NOOP\r\n"}));
        QTRY_COMPARE(rig.view.failures.size(), 1);
        QCOMPARE(rig.view.failures.first().kind, SessionFailure::Kind::RepliesOutOfStep);
        QVERIFY(rig.table.IsMarked(1) && rig.table.IsMarked(2)); // the rows stay for another try
    }

    // Replies out of step in lock-step: the server slips in a "+OK" of its
    // own, so DELE 2's refusal arrives as the reply to the NOOP after it.
    // NOOP cannot fail, so the run ends without QUIT.
    void refusalTakenForTheNoopsReplyEndsTheRun()
    {
        Rig rig({100, 200, 300});
        rig.table.SetMarked(2, true);
        rig.session.DeleteMarkedMessages();
        for (const char* reply : {"+OK\r\n", "+OK\r\n", "+OK\r\n", "-ERR [IN-USE] locked\r\n"})
            rig.Server(reply);
        QCOMPARE(rig.transport.sent, (QStringList {"NOOP\r\n", "NOOP\r\n", "DELE 2\r\n", "NOOP\r\n"}));
        QTRY_COMPARE(rig.view.failures, (QList<SessionFailure> {{.kind = SessionFailure::Kind::RepliesOutOfStep,
                                                                 .server = "pop.example.org",
                                                                 .serverWords = "-ERR [IN-USE] locked"}}));
        QVERIFY(!rig.transport.IsConnected());
    }

    // The caption counts the rows shown, also when none are left.
    void deletingEverythingShowsNoRows()
    {
        Rig rig({100, 200});
        rig.table.SetMarked(1, true);
        rig.table.SetMarked(2, true);
        rig.session.DeleteMarkedMessages();
        while (rig.session.SessionStep() != 2003)
            rig.Server("+OK\r\n");
        rig.Server("+OK bye\r\n");
        for (const char* reply : {"+OK\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n.\r\n", "-ERR no such message\r\n"})
            rig.Server(reply);
        QCOMPARE(rig.transport.sent.filter(QStringLiteral("DELE")), (QStringList {"DELE 1\r\n", "DELE 2\r\n"}));
        QCOMPARE(rig.table.NumberOfRows(), 0);
        QCOMPARE(rig.view.listCaption, QStringLiteral("Nachrichtenübersicht (0)"));
        QCOMPARE(rig.view.statusText, QStringLiteral(" Konto komplett eingelesen"));
    }
};

QTEST_GUILESS_MAIN(DeletionRunTest)
#include "tst_deletion_run.moc"
