// The engine with commands in flight, fed in memory: the pipelined listing
// and deletion run, replies cut anywhere, refused commands in the middle of a
// window, surplus replies, the watchdog against a trickling server, and the
// faults of the deletion run that hold in lock-step as well.
#include "EngineRig.h"
#include "FailureValues.h"
#include "TableTexts.h"

#include <QTest>

namespace {

QByteArray Top(int n)
{
    return "+OK\r\nFrom: Absender " + QByteArray::number(n) + " <a" + QByteArray::number(n)
        + "@example.org>\r\nTo: anna@example.org\r\nSubject: Nummer " + QByteArray::number(n)
        + "\r\n\r\nText\r\n.\r\n";
}

QByteArray ScanListing(int count)
{
    QByteArray reply = "+OK " + QByteArray::number(count) + " messages\r\n";
    for (int n = 1; n <= count; ++n)
        reply += QByteArray::number(n) + ' ' + QByteArray::number(100 * n) + "\r\n";
    return reply + ".\r\n";
}

// The server's side of a pipelined listing of three messages: the TOP
// replies can only come once the TOPs were sent, after the LIST reply.
const QList<QByteArray> ThreeMessages = {ScanListing(3), Top(1) + Top(2) + Top(3)};

void Play(EngineRig& rig, const QList<QByteArray>& arrivals)
{
    for (const QByteArray& bytes : arrivals) {
        if (!bytes.isEmpty())
            rig.Server(bytes);
    }
}

// Logs on and lists the three messages, pipelined or in lock-step.
void ListThree(EngineRig& rig, bool pipelined)
{
    if (pipelined) {
        rig.LogOnPipelined();
        Play(rig, ThreeMessages);
        return;
    }
    rig.LogOn();
    for (int n = 1; n <= 3; ++n) {
        rig.Server("+OK " + QByteArray::number(n) + " 100\r\n");
        rig.Server(Top(n));
    }
    rig.Server("-ERR no such message\r\n");
}


} // namespace

class PipeliningTest : public QObject
{
    Q_OBJECT

private slots:
    void listingAndDeletionKeepTheWindowFull()
    {
        EngineRig rig;
        rig.LogOnPipelined();
        QVERIFY(rig.session.Pipelining());
        QCOMPARE(rig.transport.sent.last(), QStringLiteral("LIST\r\n"));
        rig.ForgetSent();
        rig.Server(ScanListing(3));
        // All TOPs in one write, without waiting.
        QCOMPARE(rig.transport.sent, (QStringList {"TOP 1 25\r\n", "TOP 2 25\r\n", "TOP 3 25\r\n"}));
        QCOMPARE(rig.transport.writes, 1);
        QCOMPARE(rig.Commands(), (QStringList {"--> SEND(1004): TOP 1 25", "--> SEND(1004): TOP 2 25",
                                               "--> SEND(1004): TOP 3 25"}));
        QCOMPARE(rig.table.NumberOfRows(), 3);
        rig.Server(Top(1) + Top(2) + Top(3));
        QVERIFY(rig.ListingComplete());
        QCOMPARE(rig.session.SessionStep(), 1003);
        QCOMPARE(rig.session.CurrentMsgNo(), 4);
        QCOMPARE(RowCells(rig.table, 2), (QStringList {"2", "a2@example.org", "anna@example.org", "Nummer 2", "",
                                                       "200"}));
        QCOMPARE(rig.table.StoredText(3), QString::fromLatin1(Top(3)));
        QCOMPARE(rig.view.LogText().count("Kopf und etwas Text der Nachricht"), 3);

        // One NOOP, then the DELEs and a NOOP after the last (a refusal that
        // slipped one place meets it, never QUIT); QUIT once all were answered.
        rig.ForgetSent();
        rig.table.SetMarked(1, true);
        rig.table.SetMarked(3, true);
        rig.session.DeleteMarkedMessages();
        QCOMPARE(rig.Commands(), (QStringList {"--> SEND(2001): NOOP", "--> SEND(2002): DELE 1",
                                               "--> SEND(2002): DELE 3", "--> SEND(2001): NOOP"}));
        QCOMPARE(rig.transport.writes, 1);
        rig.Server("+OK\r\n+OK message 1 deleted\r\n");
        QVERIFY(!rig.transport.sent.contains("QUIT\r\n"));
        rig.Server("+OK message 3 deleted\r\n+OK\r\n");
        QCOMPARE(rig.transport.sent.last(), QStringLiteral("QUIT\r\n"));
        QCOMPARE(rig.view.LogText().count("[ Nachricht wurde gelöscht ]"), 2);
        rig.Server("+OK Logging out, messages deleted.\r\n");
        QCOMPARE(rig.session.SessionStep(), 1000); // the mailbox is read anew
        QCOMPARE(rig.transport.connects.size(), 2);
        QVERIFY(rig.view.messages.isEmpty());
    }

    void repliesCutAnywhereGiveTheSameTable()
    {
        const QByteArray server = ThreeMessages.join();
        const qsizetype topsSent = ThreeMessages.first().size();
        EngineRig whole;
        whole.LogOnPipelined();
        Play(whole, ThreeMessages);
        QVERIFY(whole.ListingComplete());
        // Every cut of the LIST reply, and every cut of the TOP replies.
        for (qsizetype cut = 1; cut < server.size(); ++cut) {
            EngineRig rig;
            rig.LogOnPipelined();
            if (cut < topsSent)
                Play(rig, {server.left(cut), server.mid(cut, topsSent - cut), server.mid(topsSent)});
            else
                Play(rig, {server.left(topsSent), server.mid(topsSent, cut - topsSent), server.mid(cut)});
            QVERIFY2(rig.ListingComplete(), qPrintable(QString::number(cut)));
            QCOMPARE(rig.transport.sent, whole.transport.sent);
            for (int row = 1; row <= 3; ++row) {
                QCOMPARE(RowCells(rig.table, row), RowCells(whole.table, row));
                QCOMPARE(rig.table.StoredText(row), whole.table.StoredText(row));
            }
            QVERIFY(rig.view.messages.isEmpty());
        }
    }

    void windowIsBounded()
    {
        EngineRig rig;
        rig.LogOnPipelined();
        rig.ForgetSent();
        rig.Server(ScanListing(Pop3Session::MaxCommandsInFlight + 100));
        QCOMPARE(rig.transport.sent.size(), Pop3Session::MaxCommandsInFlight);
        QCOMPARE(rig.session.CommandsInFlight(), Pop3Session::MaxCommandsInFlight);
        rig.Server(Top(1) + Top(2));
        QCOMPARE(rig.session.CommandsInFlight(), Pop3Session::MaxCommandsInFlight);
        QCOMPARE(rig.transport.sent.last(), QStringLiteral("TOP %1 25\r\n").arg(Pop3Session::MaxCommandsInFlight + 2));
    }

    // Another program removed a message since LIST: its row stays with number
    // and size, and the listing goes on.
    // UIDL goes out with LIST; after a new logon the DELEs of the marked
    // messages found again are in flight together.
    void uniqueIdsInFlight()
    {
        EngineRig rig;
        rig.session.Account().Security = ConnectionSecurity::Automatic;
        rig.trust.AllowClearText(rig.session.Account().ServerName, quint16(rig.session.Account().ServerPort));
        const QByteArray capa = "+OK\r\nUSER\r\nPIPELINING\r\nUIDL\r\n.\r\n";
        const QByteArray ids = "+OK\r\n1 id-1\r\n2 id-2\r\n3 id-3\r\n.\r\n";
        rig.session.StartSession();
        Play(rig, {"+OK ready\r\n", capa, "+OK\r\n"});
        rig.ForgetSent();
        rig.Server("+OK Logged in.\r\n");
        QCOMPARE(rig.transport.sent, (QStringList {"UIDL\r\n", "LIST\r\n"}));
        QCOMPARE(rig.transport.writes, 1);
        Play(rig, {ids + ScanListing(3), Top(1) + Top(2) + Top(3)});
        QVERIFY(rig.ListingComplete());
        QCOMPARE(rig.table.Identity(3), (MessageIdentity {"id-3", 300}));

        rig.transport.Fail(Transport::Failure::ClosedByServer);
        QCOMPARE(rig.session.CurrentPhase(), Pop3Session::Phase::Disconnected);
        rig.table.SetMarked(1, true);
        rig.table.SetMarked(3, true);
        rig.session.DeleteMarkedMessages();
        QCOMPARE(rig.transport.connects.size(), 2);
        // Message 2 went meanwhile: the marked ones are 1 and 2 now.
        Play(rig, {"+OK ready\r\n", capa, "+OK\r\n", "+OK Logged in.\r\n", "+OK\r\n1 id-1\r\n2 id-3\r\n.\r\n"});
        rig.ForgetSent();
        rig.Server("+OK\r\n1 100\r\n2 300\r\n.\r\n");
        QCOMPARE(rig.transport.sent, (QStringList {"DELE 1\r\n", "DELE 2\r\n", "NOOP\r\n"}));
        QCOMPARE(rig.transport.writes, 1);
        rig.Server("+OK\r\n+OK\r\n+OK\r\n");
        QCOMPARE(rig.transport.sent.last(), QStringLiteral("QUIT\r\n"));
        rig.Server("+OK bye\r\n");
        QCOMPARE(rig.transport.connects.size(), 3); // read anew
        QCoreApplication::processEvents();
        QVERIFY(rig.view.messages.isEmpty()); // all went as marked: no summary
    }

    void refusedTopKeepsTheRow_data()
    {
        QTest::addColumn<bool>("pipelined");
        QTest::newRow("in the middle of a full window") << true;
        QTest::newRow("lock-step") << false;
    }
    void refusedTopKeepsTheRow()
    {
        QFETCH(bool, pipelined);
        EngineRig rig;
        const QByteArray expunged = "-ERR Message 2 expunged.\r\n";
        if (pipelined) {
            rig.LogOnPipelined();
            Play(rig, {ScanListing(3), Top(1) + expunged + Top(3)});
        } else {
            rig.LogOn();
            for (const QByteArray& reply : {QByteArray("+OK 1 100\r\n"), Top(1), QByteArray("+OK 2 200\r\n"), expunged,
                                            QByteArray("+OK 3 300\r\n"), Top(3), QByteArray("-ERR no such message\r\n")})
                rig.Server(reply);
        }
        QVERIFY(rig.ListingComplete());
        QVERIFY(rig.view.messages.isEmpty());
        QCOMPARE(rig.table.NumberOfRows(), 3);
        QCOMPARE(RowCells(rig.table, 2), (QStringList {"2", "", "", "", "", "200"}));
        QCOMPARE(rig.table.SubItem(3, MessageTable::SubjectColumn), QStringLiteral("Nummer 3"));
        QVERIFY(rig.view.LogText().contains("     [ Nachricht 2 ist nicht mehr auf dem Server; ihre Kopfzeilen "
                                            "bleiben leer ]\r\n"));
    }

    void topStatusCutInsideOk()
    {
        EngineRig rig;
        rig.LogOn();
        rig.Server("+OK 1 100\r\n");
        rig.Server("+O");
        rig.Server("K\r\nSubject: Geteilt\r\n.\r\n");
        QVERIFY(rig.view.messages.isEmpty());
        QCOMPARE(rig.table.SubItem(1, MessageTable::SubjectColumn), QStringLiteral("Geteilt"));
        QCOMPARE(rig.transport.sent.last(), QStringLiteral("LIST 2\r\n"));
    }

    // A refused DELE: no QUIT, so the server deletes nothing, and the message
    // is named by its number, whatever the order of the table.
    void refusedDele_data()
    {
        QTest::addColumn<bool>("pipelined");
        QTest::addColumn<QByteArray>("refusal");
        QTest::addColumn<SessionFailure>("expected");
        const SessionFailure refused {.kind = SessionFailure::Kind::DeleRefused, .server = "pop.example.org", .number = 2};
        const SessionFailure trouble {.kind = SessionFailure::Kind::ServerTroubleDeleting, .server = "pop.example.org",
                                      .serverWords = "-ERR [SYS/TEMP] Server shutting down"};
        QTest::newRow("pipelined, refused") << true << QByteArray("-ERR locked\r\n") << refused;
        QTest::newRow("pipelined, server shutting down")
            << true << QByteArray("-ERR [SYS/TEMP] Server shutting down\r\n") << trouble;
        QTest::newRow("lock-step, refused") << false << QByteArray("-ERR locked\r\n") << refused;
    }
    void refusedDele()
    {
        QFETCH(bool, pipelined);
        QFETCH(QByteArray, refusal);
        QFETCH(SessionFailure, expected);
        EngineRig rig;
        ListThree(rig, pipelined);
        rig.table.SetSorted(true); // sorted the other way round: message 2 stays in the middle
        rig.table.SetSortAscending(false);
        rig.table.SetSortColumn(MessageTable::NumberColumn);
        QCOMPARE(rig.table.RowText(1), QStringLiteral("3"));
        for (int position = 1; position <= 3; ++position)
            rig.table.SetMarked(position, true);
        rig.session.DeleteMarkedMessages();
        // Message 3 is deleted first, then 2 is refused.
        const QByteArray replies = pipelined ? "+OK\r\n+OK\r\n" + refusal + "+OK\r\n"
                                             : "+OK\r\n+OK\r\n+OK\r\n" + refusal;
        for (const QByteArray& line : replies.split('\n')) {
            if (!line.isEmpty())
                rig.Server(line + '\n');
        }
        QTRY_COMPARE(rig.view.failures, QList<SessionFailure> {expected});
        QVERIFY(!rig.transport.sent.contains("QUIT\r\n"));
        QVERIFY(!rig.transport.IsConnected());
        QCOMPARE(rig.table.NumberOfRows(), 3);
    }

    // The run deletes what was marked when the user said yes.
    void marksChangedDuringTheRunChangeNothing_data()
    {
        QTest::addColumn<bool>("pipelined");
        QTest::newRow("pipelined") << true;
        QTest::newRow("lock-step") << false;
    }
    void marksChangedDuringTheRunChangeNothing()
    {
        QFETCH(bool, pipelined);
        EngineRig rig;
        ListThree(rig, pipelined);
        rig.ForgetSent();
        rig.table.SetMarked(2, true);
        rig.session.DeleteMarkedMessages();
        rig.table.SetMarked(2, false);
        rig.table.SetMarked(3, true);
        for (int reply = 0; reply < 10 && !rig.transport.sent.contains("QUIT\r\n"); ++reply)
            rig.Server("+OK\r\n");
        QVERIFY(rig.view.messages.isEmpty());
        QCOMPARE(rig.transport.sent.filter("DELE"), QStringList {"DELE 2\r\n"});
        // Pipelined, a NOOP first and one after the last DELE; in lock-step
        // one per row and one more.
        QCOMPARE(rig.transport.sent.count("NOOP\r\n"), pipelined ? 2 : 4);
    }

    void surplusRepliesEndTheSessionWithoutQuit_data()
    {
        QTest::addColumn<bool>("pipelined");
        QTest::addColumn<QByteArray>("replies");
        QTest::newRow("pipelined: one reply more than NOOP, DELE and NOOP")
            << true << QByteArray("+OK\r\n+OK\r\n+OK\r\n+OK\r\n");
        QTest::newRow("lock-step: two replies to one NOOP") << false << QByteArray("+OK\r\n+OK\r\n");
    }
    void surplusRepliesEndTheSessionWithoutQuit()
    {
        QFETCH(bool, pipelined);
        QFETCH(QByteArray, replies);
        EngineRig rig;
        if (pipelined) {
            rig.LogOnPipelined();
            Play(rig, {ScanListing(1), Top(1)});
        } else {
            rig.LogOn();
            rig.Server("+OK 1 100\r\n");
            rig.Server(Top(1));
            rig.Server("-ERR no such message\r\n");
        }
        rig.table.SetMarked(1, true);
        rig.session.DeleteMarkedMessages();
        rig.Server(replies);
        QTRY_COMPARE(rig.view.failures,
                     (QList<SessionFailure> {{.kind = SessionFailure::Kind::SurplusReplies, .server = "pop.example.org"}}));
        QVERIFY(!rig.transport.sent.contains("QUIT\r\n"));
        QVERIFY(rig.view.LogText().endsWith("<-- RECEIVED: +OK\r\n")); // the surplus is shown too
    }

    void serverLeavesWithCommandsInFlight()
    {
        EngineRig rig;
        rig.LogOnPipelined();
        Play(rig, {ScanListing(5), Top(1)});
        QCOMPARE(rig.session.CommandsInFlight(), 4);
        rig.transport.Fail(Transport::Failure::ClosedByServer);
        QTRY_COMPARE(rig.view.failures,
                     (QList<SessionFailure> {{.kind = SessionFailure::Kind::ClosedUnexpectedly, .server = "pop.example.org"}}));
        QCOMPARE(rig.table.NumberOfRows(), 5); // the rows stay
        QCOMPARE(rig.session.CommandsInFlight(), 0);
    }

    // One byte now and then resets the count of silent seconds; the reply as
    // a whole must still end.
    void tricklingReplyEnds()
    {
        EngineRig rig;
        rig.session.SetTickInterval(2);
        rig.LogOn();
        rig.Server("+OK 1 100\r\n");
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, [&rig] { rig.Server("x"); });
        rig.Server("+OK\r\n");
        trickle.start(20); // ten ticks between bytes, far below the 120 of silence
        QTRY_COMPARE_WITH_TIMEOUT(rig.view.failures.size(), 1, 10000);
        QCOMPARE(rig.view.failures.first(), (SessionFailure {.kind = SessionFailure::Kind::ReplyTooSlow,
                                                             .server = "pop.example.org",
                                                             .number = 300,
                                                             .detail = "TOP 1 25"}));
        QVERIFY(!rig.transport.IsConnected());
    }

    void listReplyIsBounded()
    {
        EngineRig rig;
        rig.LogOnPipelined();
        QByteArray lines;
        for (int n = 1; lines.size() <= MaxListReplyLength; ++n)
            lines += QByteArray::number(n) + " 100\r\n";
        rig.Server("+OK\r\n" + lines); // and no end in sight
        QTRY_COMPARE(rig.view.failures, (QList<SessionFailure> {{.kind = SessionFailure::Kind::ReplyTooLong,
                                                                 .server = "pop.example.org",
                                                                 .detail = "LIST"}}));
        QCOMPARE(rig.table.NumberOfRows(), 0);
    }

    // A status line may end at a bare LF; the lines after it still count,
    // in the UIDL and in the multi-line LIST.
    void listsWhoseStatusLineEndsAtBareLf()
    {
        EngineRig rig;
        rig.session.Account().Security = ConnectionSecurity::Automatic;
        rig.trust.AllowClearText(QStringLiteral("pop.example.org"), 110);
        rig.session.StartSession();
        Play(rig, {"+OK ready\r\n", "+OK\r\nUSER\r\nPIPELINING\r\nUIDL\r\n.\r\n", "+OK\r\n", "+OK\r\n",
                   "+OK\n1 a\r\n2 b\r\n.\r\n", "+OK 2 messages\n1 100\r\n2 200\r\n.\r\n",
                   "+OK\r\nSubject: 1\r\n.\r\n+OK\r\nSubject: 2\r\n.\r\n"});
        QVERIFY(rig.ListingComplete());
        QCOMPARE(rig.table.NumberOfRows(), 2);
        QCOMPARE(rig.table.Identity(1).uniqueId, QByteArray("a"));
        QCOMPARE(rig.table.Identity(2).size, 200);
    }

    void serverWithoutMultiLineListIsListedInLockStep()
    {
        EngineRig rig;
        rig.LogOnPipelined();
        rig.Server("-ERR Syntax error\r\n");
        QCOMPARE(rig.transport.sent.last(), QStringLiteral("LIST 1\r\n"));
        rig.Server("+OK 1 100\r\n");
        QCOMPARE(rig.transport.sent.last(), QStringLiteral("TOP 1 25\r\n"));
        rig.Server(Top(1));
        rig.Server("-ERR no such message\r\n");
        QVERIFY(rig.ListingComplete());
        QCOMPARE(rig.table.NumberOfRows(), 1);
    }
};

QTEST_GUILESS_MAIN(PipeliningTest)
#include "tst_pipelining.moc"
