// The session engine fed with server text in memory: exact commands, log
// lines, step codes, status texts and table contents.
#include "EngineRig.h"
#include "FailureValues.h"

#include <QTest>

namespace {

const QString Separator = QString(90, QLatin1Char('_')) + QStringLiteral("\r\n");

QString Note(const QString& text)
{
    return QStringLiteral("     [ ") + text + QStringLiteral(" ]\r\n\r\n");
}

const QByteArray Top1 = "+OK\r\n"
                        "Return-Path: <x@example.net>\r\n"
                        "From: Anna Beispiel <anna@example.org>\r\n"
                        "To: bob@example.com\r\n"
                        "Subject: Rechnung\r\n"
                        "Date: Mon, 7 Dec 2026 10:00:00 +0100\r\n"
                        "\r\n"
                        "Hallo Bob,\r\n"
                        "..punkt\r\n"
                        ".\r\n";
const QByteArray Top2 = "+OK\r\n"
                        "From: carla@example.org\r\n"
                        "Subject: Zweite\r\n"
                        "Date: Tue, 8 Dec 2026 11:00:00 +0100\r\n"
                        "\r\n"
                        "> To: zitat@example.org\r\n"
                        "To: zitat@example.org\r\n"
                        ".\r\n";

using Rig = EngineRig;

} // namespace

Q_DECLARE_METATYPE(Transport::Failure)
Q_DECLARE_METATYPE(SessionAccount)

class SessionEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void listingOfTwoMessages()
    {
        Rig rig;
        // StartSession alone sets step 1000 and opens a connection to host:port from the rig's
        // account; no command is sent until the greeting arrives.
        rig.session.StartSession();
        QCOMPARE(rig.session.SessionStep(), 1000);
        QCOMPARE(rig.transport.connects, QStringList {"pop.example.org:110"});
        // Each Server call feeds one reply, and each reply draws the next command, so the replies
        // here must follow the order in which the engine sends.
        rig.Server("+OK ready\r\n");
        rig.Server("+OK\r\n");
        rig.Server("+OK Logged in.\r\n");
        // The UIDL reply spans several lines; its ids are paired with message numbers, as the
        // Identity checks further down confirm.
        rig.Server("+OK\r\n1 uid-eins\r\n2 uid-zwei\r\n.\r\n");
        rig.Server("+OK 1 120\r\n");
        rig.Server(Top1);
        rig.Server("+OK 2 2000\r\n");
        rig.Server(Top2);
        // A negative answer to LIST one past the last message ends the listing normally rather
        // than as a failure, which the final note states.
        rig.Server("-ERR There's no message 3.\r\n");

        using L = QPair<LogColour, QString>;
        const auto black = LogColour::Black;
        const auto red = LogColour::Red;
        const auto blue = LogColour::Blue;
        // Each expected entry pairs a colour with text: red for outgoing, blue for received, black
        // for notes and the separator. SEND carries the step code: 1001 USER, 1002 PASS, 1005
        // UIDL, 1003 LIST, 1004 TOP.
        const QList<L> expectedLog = {
            {black, Separator},
            {red, "--> Connecting to pop.example.org, Port 110\r\n\r\n"},
            {blue, "<-- RECEIVED: +OK ready\r\n"},
            {black, Note("Verbindung zum Server steht")},
            {red, "--> SEND(1001): USER anna\r\n"},
            {blue, "<-- RECEIVED: +OK\r\n"},
            {black, Note("Postfachname akzeptiert")},
            {red, "--> SEND(1002): PASS <hidden>\r\n"},
            {blue, "<-- RECEIVED: +OK Logged in.\r\n"},
            {black, Note("Passwort akzeptiert")},
            {red, "--> SEND(1005): UIDL\r\n"},
            {blue, "<-- RECEIVED: +OK\r\n1 uid-eins\r\n2 uid-zwei\r\n.\r\n"},
            {red, "--> SEND(1003): LIST 1\r\n"},
            {blue, "<-- RECEIVED: +OK 1 120\r\n"},
            {black, Note("Info über Nachricht 1 eingelesen")},
            {red, "--> SEND(1004): TOP 1 25\r\n"},
            {blue, "<-- RECEIVED: " + QString::fromUtf8(Top1)},
            {black, Note("Kopf und etwas Text der Nachricht 1 eingelesen")},
            {red, "--> SEND(1003): LIST 2\r\n"},
            {blue, "<-- RECEIVED: +OK 2 2000\r\n"},
            {black, Note("Info über Nachricht 2 eingelesen")},
            {red, "--> SEND(1004): TOP 2 25\r\n"},
            {blue, "<-- RECEIVED: " + QString::fromUtf8(Top2)},
            {black, Note("Kopf und etwas Text der Nachricht 2 eingelesen")},
            {red, "--> SEND(1003): LIST 3\r\n"},
            {blue, "<-- RECEIVED: -ERR There's no message 3.\r\n"},
            {black, Note("Ende der Nachrichtenliste erreicht (Trotz ''-ERR'' ist dies KEIN Fehler!)")},
        };
        QCOMPARE(rig.view.log, expectedLog);
        // The password goes over the wire as typed while the log shows it masked; TOP always asks
        // for 25 body lines.
        QCOMPARE(rig.transport.sent, (QStringList {"USER anna\r\n", "PASS Geheim 1\r\n", "UIDL\r\n", "LIST 1\r\n", "TOP 1 25\r\n",
                                                   "LIST 2\r\n", "TOP 2 25\r\n", "LIST 3\r\n"}));
        // View events come in order: caption, empty list caption, login off, then status texts.
        // The list count rises as each TOP reply fills a row, and deleting is enabled only once
        // the listing is complete.
        QCOMPARE(rig.view.events, (QStringList {
                                      "caption:Mailvane - POP.EXAMPLE.ORG für ANNA",
                                      "list:Nachrichtenübersicht (0)",
                                      "login:off",
                                      "status: Anmeldung an das Mailkonto läuft ...",
                                      "status: Das Mailkonto wird eingelesen ...",
                                      "list:Nachrichtenübersicht (1)",
                                      "list:Nachrichtenübersicht (2)",
                                      "status: Konto komplett eingelesen",
                                      "delete:on",
                                  }));

        // Expected cells by column: number, sender address without its display name, recipient,
        // subject, date text as sent, and the size taken from LIST.
        const QStringList row1 = {"1", "anna@example.org", "bob@example.com", "Rechnung",
                                  "Mon, 7 Dec 2026 10:00:00 +0100", "120"};
        // "To:" lines in the body are quotes, not the recipient.
        const QStringList row2 = {"2", "carla@example.org", "", "Zweite",
                                  "Tue, 8 Dec 2026 11:00:00 +0100", "2000"};
        // Rows are addressed from 1, the same as message numbers.
        QCOMPARE(rig.table.NumberOfRows(), 2);
        for (int column = 0; column < MessageTable::MessageColumnCount; ++column) {
            QCOMPARE(rig.table.SubItem(1, column), row1.at(column));
            QCOMPARE(rig.table.SubItem(2, column), row2.at(column));
        }
        // The whole TOP reply, status line and terminating dot included, is stored with its row.
        QCOMPARE(rig.table.StoredText(1), QString::fromUtf8(Top1));
        QCOMPARE(rig.table.StoredText(2), QString::fromUtf8(Top2));
        // Identity pairs the UIDL id with the LIST size, so message 1 gives uid-eins and 120.
        QCOMPARE(rig.table.Identity(1), (MessageIdentity {"uid-eins", 120}));
        QCOMPARE(rig.table.Identity(2), (MessageIdentity {"uid-zwei", 2000}));

        // After the end, the step stays at 1003 and the message number at 3, the one that drew
        // -ERR. The connection stays open and idle, with no watchdog.
        QCOMPARE(rig.session.SessionStep(), 1003);
        QCOMPARE(rig.session.CurrentMsgNo(), 3);
        QVERIFY(rig.session.SessionIdle());
        QVERIFY(!rig.session.WatchdogRunning());
        QVERIFY(rig.transport.IsConnected());
        // No message box is requested on the normal path.
        QVERIFY(rig.view.messages.isEmpty());
    }

    // Splits one TOP reply at bytes 20 and 60, so it arrives in three reads that must be joined
    // before anything is parsed.
    void topReplyInThreePieces()
    {
        Rig rig;
        rig.LogOn();
        rig.Server("+OK 1 120\r\n");
        // Only log entries written from here on are inspected below.
        const int logBefore = rig.view.log.size();
        rig.Server(Top1.left(20));
        rig.Server(Top1.mid(20, 40));
        // After two pieces the row still has no subject, because nothing is parsed before the
        // terminating dot line arrives.
        QCOMPARE(rig.table.SubItem(1, MessageTable::SubjectColumn), QString());
        QVERIFY2(rig.session.WatchdogRunning(), "the rest of a reply is watched too");
        rig.Server(Top1.mid(60));

        const auto log = rig.view.log.mid(logBefore);
        // Each piece is logged as received and followed by the same note. Only after the last
        // piece is LIST 2 sent, and exactly once.
        QCOMPARE(log.size(), 7); // three pieces, three notes, then LIST 2
        for (int piece = 0; piece < 3; ++piece) {
            QVERIFY(log.at(2 * piece).second.startsWith("<-- RECEIVED: "));
            QCOMPARE(log.at(2 * piece + 1).second, Note("Kopf und etwas Text der Nachricht 1 eingelesen"));
        }
        QCOMPARE(log.at(6).second, QStringLiteral("--> SEND(1003): LIST 2\r\n"));
        QCOMPARE(rig.table.StoredText(1), QString::fromUtf8(Top1));
        QCOMPARE(rig.table.SubItem(1, MessageTable::SubjectColumn), QStringLiteral("Rechnung"));
        QCOMPARE(rig.transport.sent.count("LIST 2\r\n"), 1);
    }

    // A one-line LIST reply is cut before its CRLF: the first piece makes no row, and the second
    // completes "+OK 1 120", which is then handled once.
    void singleLineReplyInPiecesIsHandledOnce()
    {
        Rig rig;
        rig.LogOn();
        rig.Server("+OK 1 1");
        QCOMPARE(rig.table.NumberOfRows(), 0);
        rig.Server("20\r\n");
        QCOMPARE(rig.table.SubItem(1, MessageTable::SizeColumn), QStringLiteral("120"));
        // Three entries from the end sits the joined reply, logged as one entry; the note and the
        // TOP send follow it.
        QCOMPARE(rig.view.log.at(rig.view.log.size() - 3).second, QStringLiteral("<-- RECEIVED: +OK 1 120\r\n"));
        QCOMPARE(rig.transport.sent.last(), QStringLiteral("TOP 1 25\r\n"));
    }

    // LIST 1 replies that are accepted: a negative reply or a bare +OK ends the listing with no
    // rows, while a large size and trailing words after a blank are read.
    void listReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("size");
        // sortValue is the number the size cell yields for SortRole, so sizes sort as numbers
        // rather than as text.
        QTest::addColumn<qint64>("sortValue");
        QTest::newRow("negative: empty mailbox") << QByteArray("-ERR no such message\r\n") << 0 << "" << qint64(0);
        QTest::newRow("one word ends the listing") << QByteArray("+OK\r\n") << 0 << "" << qint64(0);
        // 5000000000 is larger than 2147483647, so it only survives as a 64-bit value, in both the
        // cell text and the sort value.
        QTest::newRow("size beyond 32 bits") << QByteArray("+OK 1 5000000000\r\n") << 1 << "5000000000"
                                             << qint64(5000000000LL);
        // Only the size word counts; the word "octets" after it is ignored.
        QTest::newRow("more after a blank") << QByteArray("+OK 1 120 octets\r\n") << 1 << "120" << qint64(120);
    }

    // Numbers from the server are decimal digits: anything else ends the
    // session with a message, and no row is made of it.
    void listRepliesWithFaultyNumbers_data()
    {
        // Each row is a LIST 1 reply whose size is not plain decimal digits, or that names a
        // message other than 1.
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("trailing blank") << QByteArray("+OK 1 \r\n");
        QTest::newRow("no size") << QByteArray("+OK 1\r\n");
        QTest::newRow("text after the digits") << QByteArray("+OK 1 120abc\r\n");
        QTest::newRow("negative size") << QByteArray("+OK 1 -5\r\n");
        QTest::newRow("hex size") << QByteArray("+OK 1 &H78\r\n");
        QTest::newRow("exponent") << QByteArray("+OK 1 1e2\r\n");
        QTest::newRow("another message") << QByteArray("+OK 2 120\r\n");
        QTest::newRow("number with junk") << QByteArray("+OK 1x 120\r\n");
        // Twenty nines exceed the largest qint64, about 9.2e18, so this size is refused like the
        // other bad numbers.
        QTest::newRow("beyond 64 bits") << QByteArray("+OK 1 99999999999999999999\r\n");
    }
    // After a bad LIST reply the phase is Ended and no row exists. LIST 1 was the last command,
    // and exactly one BadListing failure for message 1 reaches the view.
    void listRepliesWithFaultyNumbers()
    {
        QFETCH(QByteArray, reply);
        Rig rig;
        rig.LogOn();
        rig.Server(reply);
        QCOMPARE(rig.table.NumberOfRows(), 0);
        QCOMPARE(rig.session.CurrentPhase(), Pop3Session::Phase::Ended);
        QCOMPARE(rig.transport.sent.last(), QStringLiteral("LIST 1\r\n"));
        // QTRY is used because the failure reaches the view from the event loop, not from inside
        // the Server call.
        QTRY_COMPARE(rig.view.failures.size(), 1);
        QCOMPARE(rig.view.failures.first().kind, SessionFailure::Kind::BadListing);
        QCOMPARE(rig.view.failures.first().number, 1);
    }
    // Feeds one reply to LIST 1, then checks either the finished empty state or the new row's size
    // text and sort value.
    void listReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, rows);
        QFETCH(QString, size);
        QFETCH(qint64, sortValue);
        Rig rig;
        rig.LogOn();
        rig.Server(reply);
        QCOMPARE(rig.table.NumberOfRows(), rows);
        // An empty listing finishes like a full one: idle, complete status, deleting enabled,
        // count zero, and no TOP sent.
        if (rows == 0) {
            QVERIFY(rig.session.SessionIdle());
            QCOMPARE(rig.view.statusText, QStringLiteral(" Konto komplett eingelesen"));
            QVERIFY(rig.view.deleteEnabled);
            QCOMPARE(rig.view.listCaption, QStringLiteral("Nachrichtenübersicht (0)"));
            QCOMPARE(rig.transport.sent.last(), QStringLiteral("LIST 1\r\n"));
            return;
        }
        QCOMPARE(rig.table.SubItem(1, MessageTable::SizeColumn), size);
        // Pending rows are reported first; the size cell is then read back through the model's
        // SortRole.
        rig.table.ReportPendingRows();
        QCOMPARE(rig.table.index(0, MessageTable::SizeColumn).data(MessageTable::SortRole).toLongLong(), sortValue);
        QCOMPARE(rig.transport.sent.last(), QStringLiteral("TOP 1 25\r\n"));
    }

    // Text while no command is outstanding answers nothing: the session ends,
    // the rows stay as they were, and nothing is taken from it.
    void textWhileIdleEndsTheSession_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("a LIST line") << QByteArray("+OK 77 123\r\n");
        QTest::newRow("a goodbye") << QByteArray("-ERR idle\r\n");
    }
    // First completes a one-message listing, then feeds text while no command is outstanding.
    void textWhileIdleEndsTheSession()
    {
        QFETCH(QByteArray, text);
        Rig rig;
        rig.LogOn();
        rig.Server("+OK 1 300\r\n");
        rig.Server("+OK\r\nSubject: Hallo\r\n\r\n.\r\n");
        // This -ERR answers LIST 2 and so completes the listing.
        rig.Server("-ERR no\r\n");
        QVERIFY(rig.ListingComplete());
        const int sent = rig.transport.sent.size();

        // The idle text is still logged as received. No row changes, nothing is sent, the
        // connection is dropped and deleting is turned off.
        rig.Server(text);
        QCOMPARE(rig.view.log.last().second, QStringLiteral("<-- RECEIVED: ") + QString::fromLatin1(text));
        QCOMPARE(rig.table.NumberOfRows(), 1);
        QCOMPARE(rig.table.SubItem(1, MessageTable::SubjectColumn), QStringLiteral("Hallo"));
        QCOMPARE(rig.transport.sent.size(), sent); // no QUIT either
        QVERIFY(!rig.transport.connected);
        QVERIFY(!rig.view.deleteEnabled);
        // The failure carries only its kind and the server name.
        QTRY_COMPARE(rig.view.failures,
                     (QList<SessionFailure> {{.kind = SessionFailure::Kind::UnsolicitedText, .server = "pop.example.org"}}));
    }

    void dataBeforeAnySessionIsOnlyLogged()
    {
        Rig rig;
        // Connected, but the session was never started, so the session step is still 0.
        rig.transport.connected = true; // a stray arrival with no session started
        // The arriving text is only logged: one entry, step still 0, and nothing sent.
        rig.Server("+OK hello\r\n");
        QCOMPARE(rig.view.log.size(), 1);
        QCOMPARE(rig.session.SessionStep(), 0);
        QVERIFY(rig.transport.sent.isEmpty());
    }

    // A second StartSession after a finished listing writes a separator and the connecting line,
    // then clears the rows and the count.
    void secondSessionAppendsBelowTheFirst()
    {
        Rig rig;
        rig.LogOn();
        rig.Server("+OK 1 10\r\n");
        rig.Server(Top1);
        rig.Server("-ERR\r\n");
        const int before = rig.view.log.size();
        rig.session.StartSession();
        // Exactly two new entries are added: the separator and the connecting line.
        QCOMPARE(rig.view.log.size(), before + 2);
        QCOMPARE(rig.view.log.at(before).second, Separator);
        QCOMPARE(rig.table.NumberOfRows(), 0);
        QCOMPARE(rig.view.listCaption, QStringLiteral("Nachrichtenübersicht (0)")); // the rows shown
        QCOMPARE(rig.transport.closes, 2); // the old connection is closed before connecting
    }

    // The end of a run is told once, from the event loop, after the view
    // learnt of it: the listing complete, or the failure shown; a deletion
    // ends with the mailbox read anew.
    void runEndsOnceAfterTheView()
    {
        // Records each RunEnded outcome with the number of failures the view held at that moment,
        // proving the view learnt of a failure first.
        Rig rig;
        QList<JobOutcome> ends;
        QList<int> failuresShown;
        connect(&rig.session, &Pop3Session::RunEnded, [&](const JobOutcome& outcome) {
            ends.append(outcome);
            failuresShown.append(rig.view.failures.size());
        });
        rig.LogOn();
        rig.Server("+OK 1 10\r\n");
        rig.Server(Top1);
        rig.Server("-ERR\r\n");
        // RunEnded is not emitted inside the reply that finished the listing; QTRY then lets the
        // event loop deliver it.
        QVERIFY(ends.isEmpty()); // not from inside the handler
        QTRY_COMPARE(ends.size(), 1);
        QVERIFY(ends.at(0).IsCompleted());

        // Marks row 1 so the deletion has something to delete.
        rig.table.SetMarked(1, true);
        QVERIFY(rig.session.DeleteMarkedMessages());
        // Replies in the order the deletion sends its commands, as the trailing comments name
        // them. After QUIT a fresh listing starts, and its refused greeting makes the second run
        // end Failed.
        rig.Server("+OK\r\n");            // NOOP
        rig.Server("+OK deleted\r\n");    // DELE 1
        rig.Server("+OK\r\n");            // NOOP
        rig.Server("+OK bye\r\n");        // QUIT
        rig.Server("-ERR busy\r\n");      // the greeting of the new listing
        QTRY_COMPARE(ends.size(), 2);
        QCOMPARE(ends.at(1).end, JobOutcome::End::Failed);
        QCOMPARE(ends.at(1).failure->kind, SessionFailure::Kind::GreetingRefused);
        // When RunEnded fired, the view already held the one failure, and that failure equals the
        // outcome's own.
        QCOMPARE(failuresShown.at(1), 1);
        QCOMPARE(rig.view.failures.value(0), *ends.at(1).failure);
        // Waits 20 ms to show that no further RunEnded follows.
        QTest::qWait(20);
        QCOMPARE(ends.size(), 2);
        // The failed relisting left no rows, so DeleteMarkedMessages returns false.
        QVERIFY(!rig.session.DeleteMarkedMessages()); // nothing listed to delete
    }

    // Each row gives replies to feed in order, an optional transport failure raised after them,
    // and the single failure the view must show.
    void faults_data()
    {
        using Kind = SessionFailure::Kind;
        const QString server = QStringLiteral("pop.example.org");
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<int>("failure"); // a Transport::Failure, or -1
        QTest::addColumn<SessionFailure>("expected");
        // A short logon of greeting, USER, PASS and an empty UIDL list, so the next reply answers
        // LIST 1.
        const QList<QByteArray> logon = {"+OK ready\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n.\r\n"};
        QTest::newRow("negative greeting") << QList<QByteArray> {"-ERR busy\r\n"} << -1
                                           << SessionFailure {.kind = Kind::GreetingRefused, .server = server};
        QTest::newRow("negative USER") << QList<QByteArray> {"+OK\r\n", "-ERR who?\r\n"} << -1
                                       << SessionFailure {.kind = Kind::UserRefused, .server = server};
        QTest::newRow("negative PASS")
            << QList<QByteArray> {"+OK\r\n", "+OK\r\n", "-ERR [AUTH] Authentication failed.\r\n"} << -1
            << SessionFailure {.kind = Kind::PassRefused, .server = server};
        // "OK" without a plus sign is neither positive nor negative, and counts as a refused TOP.
        QTest::newRow("TOP reply neither +OK nor -ERR")
            << (logon + QList<QByteArray> {"+OK 1 10\r\n", "OK\r\n"}) << -1
            << SessionFailure {.kind = Kind::TopRefused, .server = server};
        // A -ERR to TOP carrying [SYS/TEMP] is reported with the server's words, minus their CRLF.
        QTest::newRow("TOP refused, server in trouble")
            << (logon + QList<QByteArray> {"+OK 1 10\r\n", "-ERR [SYS/TEMP] Server shutting down\r\n"}) << -1
            << SessionFailure {.kind = Kind::ServerTroubleListing, .server = server,
                               .serverWords = "-ERR [SYS/TEMP] Server shutting down"};
        QTest::newRow("silence after USER") << QList<QByteArray> {"+OK\r\n"} << -1
                                            << SessionFailure {.kind = Kind::NoReply, .server = server, .number = 120};
        // A TOP reply that stops partway ends like silence: the watchdog over the rest of the
        // reply gives NoReply.
        QTest::newRow("stall inside TOP") << (logon + QList<QByteArray> {"+OK 1 10\r\n", "+OK\r\nFrom: a"}) << -1
                                          << SessionFailure {.kind = Kind::NoReply, .server = server, .number = 120};
        QTest::newRow("host not found") << QList<QByteArray> {} << int(Transport::Failure::HostNotFound)
                                        << SessionFailure {.kind = Kind::HostNotFound, .server = server};
        // A refused connection reports the port, 110, as its number.
        QTest::newRow("connection refused")
            << QList<QByteArray> {} << int(Transport::Failure::ConnectionRefused)
            << SessionFailure {.kind = Kind::ConnectionRefused, .server = server, .number = 110};
        QTest::newRow("closed inside TOP")
            << (logon + QList<QByteArray> {"+OK 1 10\r\n", "+OK\r\n"}) << int(Transport::Failure::ClosedByServer)
            << SessionFailure {.kind = Kind::ClosedUnexpectedly, .server = server};
        // 5000 bytes without any line end exceed the line limit before a single line completes.
        QTest::newRow("over-long line") << QList<QByteArray> {QByteArray(5000, 'x')} << -1
                                        << SessionFailure {.kind = Kind::LineTooLong, .server = server};
        // 60000 lines of 72 bytes make 4,320,000 bytes after the status line, above 4 MB whether
        // counted as 4,000,000 or 4,194,304 bytes.
        QByteArray huge = "+OK\r\n";
        huge += QByteArray(70, 'y').append("\r\n").repeated(60000);
        QTest::newRow("TOP reply beyond 4 MB")
            << (logon + QList<QByteArray> {"+OK 1 10\r\n", huge}) << -1
            << SessionFailure {.kind = Kind::TopTooLong, .server = server, .number = 1};
    }
    // Starts a session, feeds the replies, optionally fails the transport, then waits up to 5000
    // ms for the failure to reach the view.
    void faults()
    {
        QFETCH(QList<QByteArray>, replies);
        QFETCH(int, failure);
        QFETCH(SessionFailure, expected);
        Rig rig;
        rig.session.StartSession();
        for (const QByteArray& bytes : replies)
            rig.Server(bytes);
        if (failure >= 0)
            rig.transport.Fail(Transport::Failure(failure));
        QTRY_COMPARE_WITH_TIMEOUT(rig.view.failures, QList<SessionFailure> {expected}, 5000);
        // Every fault ends with exactly one error box and a reset session: login on, delete off,
        // idle, no watchdog, no wait progress, disconnected, and no password in the log.
        QCOMPARE(rig.view.messages.size(), 1);

        const MessageRequest& box = rig.view.messages.first();
        QCOMPARE(box.icon, MessageIcon::Error);
        QCOMPARE(box.title, QStringLiteral("Mailvane"));
        QCOMPARE(rig.view.statusText, QStringLiteral(" Abbruch wegen Fehler"));
        QVERIFY(rig.view.loginEnabled);
        QVERIFY(!rig.view.deleteEnabled);
        QVERIFY(rig.session.SessionIdle());
        QVERIFY(!rig.session.WatchdogRunning());
        QCOMPARE(rig.view.waitProgress, 0);
        QVERIFY(!rig.transport.IsConnected());
        QVERIFY(!rig.view.LogText().contains("Geheim"));
    }

    // These accounts are refused before connecting. A CR, LF or NUL in the mailbox or password
    // would split the command line so its tail becomes another command, and an empty server name
    // cannot be reached.
    void accountsThatCannotStart_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("mailbox");
        QTest::addColumn<QString>("password");
        QTest::addColumn<SessionFailure::Kind>("kind");
        const auto lineBreak = SessionFailure::Kind::LineBreakInAccount;
        // A one-character string holding U+0000.
        const QString nul(QChar(0));
        QTest::newRow("LF in password") << "pop.example.org" << "anna" << "x\nDELE 1" << lineBreak;
        QTest::newRow("CR LF in password") << "pop.example.org" << "anna" << "Geheim\r\nDELE 1" << lineBreak;
        QTest::newRow("CR in password") << "pop.example.org" << "anna" << "x\rDELE 1" << lineBreak;
        QTest::newRow("NUL in password") << "pop.example.org" << "anna" << "x" + nul + "y" << lineBreak;
        QTest::newRow("CR in mailbox") << "pop.example.org" << "anna\rDELE 1" << "x" << lineBreak;
        QTest::newRow("LF in mailbox") << "pop.example.org" << "anna\nDELE 1" << "x" << lineBreak;
        QTest::newRow("NUL in mailbox") << "pop.example.org" << "anna" + nul << "x" << lineBreak;
        QTest::newRow("empty server") << "" << "anna" << "x" << SessionFailure::Kind::NoServer;
    }
    void accountsThatCannotStart()
    {
        QFETCH(QString, server);
        QFETCH(QString, mailbox);
        QFETCH(QString, password);
        QFETCH(SessionFailure::Kind, kind);
        Rig rig;
        // Account fields in order: server, port, mailbox, password, security.
        rig.session.Account() = {server, 110, mailbox, password, ConnectionSecurity::None};
        rig.session.StartSession();
        // No box is requested inside StartSession; the failure appears only once the event loop
        // runs.
        QVERIFY(rig.view.messages.isEmpty()); // the box follows from the event loop
        QTRY_COMPARE(rig.view.failures.size(), 1);
        QCOMPARE(rig.view.failures.first().kind, kind);
        // A refused account is never connected, and nothing is sent for it.
        QVERIFY(rig.transport.connects.isEmpty());
        QVERIFY(rig.transport.sent.isEmpty());
        QVERIFY(rig.view.loginEnabled);
        QVERIFY(!rig.session.WatchdogRunning());
    }

    // Whatever a caller checked before: a command line with a line break or
    // NUL inside is refused where it is written, and the session ends
    // without sending anything more. The message names the command only.
    void commandLinesAreCheckedWhereWritten_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::newRow("CR LF after USER") << "USER anna\r\nDELE 1\r\n" << "USER";
        QTest::newRow("LF in PASS") << "PASS Geheim\nDELE 1\r\n" << "PASS";
        QTest::newRow("CR in PASS") << "PASS Geheim\rDELE 1\r\n" << "PASS";
        QTest::newRow("NUL in PASS") << QStringLiteral("PASS Geheim") + QChar(0) + QStringLiteral("x\r\n") << "PASS";
        QTest::newRow("CR LF in DELE") << "DELE 1\r\nDELE 2\r\n" << "DELE";
        QTest::newRow("LF in TOP") << "TOP 1 25\nQUIT\r\n" << "TOP";
        // A command must end in CR LF, so a missing line end or a bare LF is refused as well.
        QTest::newRow("no line end") << "NOOP" << "NOOP";
        QTest::newRow("bare LF at the end") << "NOOP\n" << "NOOP";
    }
    // Calls SendCommand directly with a bad line after logon. The sent list is cleared first so
    // that any write would show.
    void commandLinesAreCheckedWhereWritten()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        Rig rig;
        rig.LogOn();
        rig.ForgetSent();
        rig.session.SendCommand(command);
        QVERIFY(rig.transport.sent.isEmpty());
        QVERIFY(!rig.transport.IsConnected());
        QCOMPARE(rig.session.CurrentPhase(), Pop3Session::Phase::Ended);
        // detail holds only the command word, so the password in a broken PASS reaches neither the
        // message nor the log.
        QTRY_COMPARE(rig.view.failures, (QList<SessionFailure> {{.kind = SessionFailure::Kind::BrokenCommand,
                                                                 .server = "pop.example.org",
                                                                 .detail = name}}));
        QVERIFY(!rig.view.LogText().contains(QStringLiteral("Geheim")));
    }

    // PASS is masked whatever its letter case, and everything after it is hidden in the log while
    // the wire gets the line as written. The code reads 1000 because the step is still the start
    // step.
    void passwordIsMaskedInAnyCase()
    {
        Rig rig;
        rig.session.StartSession();
        rig.session.SendCommand(QStringLiteral("pAsS geheim\r\n"));
        QCOMPARE(rig.view.log.last().second, QStringLiteral("--> SEND(1000): PASS <hidden>\r\n"));
        QCOMPARE(rig.transport.sent.last(), QStringLiteral("pAsS geheim\r\n"));
    }

    // A renewed bearer token is kept only for the mailbox it was issued
    // for: the rows' account, not one the dialog chose since.
    void renewedTokenGoesOnlyToItsMailbox_data()
    {
        // Each row gives the account a renewed token claims to belong to, and whether the token is
        // kept.
        QTest::addColumn<SessionAccount>("issuedFor");
        QTest::addColumn<bool>("kept");
        const SessionAccount rows {QStringLiteral("pop.example.org"), 110, QStringLiteral("anna"), {},
                                   ConnectionSecurity::Automatic, LogonMethod::OAuth2};
        SessionAccount other = rows;
        QTest::newRow("the same mailbox") << rows << true;
        // Upper case and a trailing dot in the server name still match, so the server comparison
        // ignores case and the final dot.
        other.ServerName = QStringLiteral("POP.Example.org.");
        QTest::newRow("another spelling of its server") << other << true;
        other = rows;
        other.MailboxName = QStringLiteral("bert");
        QTest::newRow("another mailbox") << other << false;
        other = rows;
        other.ServerName = QStringLiteral("pop.example.net");
        QTest::newRow("another server") << other << false;
        other = rows;
        other.ServerPort = 995;
        QTest::newRow("another port") << other << false;
        other = rows;
        // The same mailbox, but logged on by password, so the token is not kept.
        other.Logon = LogonMethod::Password;
        QTest::newRow("a password account") << other << false;
    }
    // The session starts with token "old" and is closed, then the dialog's mailbox changes.
    // Renewal must match the rows' account and update only that copy.
    void renewedTokenGoesOnlyToItsMailbox()
    {
        QFETCH(SessionAccount, issuedFor);
        QFETCH(bool, kept);
        Rig rig;
        rig.session.Account().Logon = LogonMethod::OAuth2;
        rig.session.Account().MailboxPassword.clear();
        rig.session.Account().AccessToken = QStringLiteral("old");
        rig.session.StartSession();
        rig.session.CloseConnection();
        rig.session.Account().MailboxName = QStringLiteral("chosen later");
        QCOMPARE(rig.session.RenewAccessToken(issuedFor, QStringLiteral("new")), kept);
        // RowsAccount gets the new token only when it is kept; Account() keeps "old" in every row.
        QCOMPARE(rig.session.RowsAccount().AccessToken, kept ? QStringLiteral("new") : QStringLiteral("old"));
        QCOMPARE(rig.session.Account().AccessToken, QStringLiteral("old"));
    }
};

// Runs the tests without a GUI application object; the moc include supplies the metadata for the
// Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(SessionEngineTest)
#include "tst_session_engine.moc"
