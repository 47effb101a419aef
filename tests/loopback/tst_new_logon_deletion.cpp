// Deleting after the server ended the connection: the rows and marks stay,
// and the deletion logs on anew and finds the marked messages by unique id
// and size. Every doubt leaves a message alone; every failure deletes nothing.
#include "LoopbackRig.h"
#include "ScriptedPop3Server.h"

#include <QRegularExpression>
#include <QTest>

namespace {

const QString LogOn = QStringLiteral("S: +OK ready\nC: USER anna\nS: +OK\nC: PASS Geheim 1\nS: +OK Logged in.\n");

// Three messages with the ids a, b and c and the sizes 100, 200 and 300;
// the server ends the connection once the listing is done.
QString Listing(const QString& uidlReply)
{
    return LogOn + "C: UIDL\nS: " + uidlReply + "\n"
        + "C: LIST 1\nS: +OK 1 100\nC: TOP 1 25\nS: +OK\\r\\nSubject: Eins\\r\\n.\n"
          "C: LIST 2\nS: +OK 2 200\nC: TOP 2 25\nS: +OK\\r\\nSubject: Zwei\\r\\n.\n"
          "C: LIST 3\nS: +OK 3 300\nC: TOP 3 25\nS: +OK\\r\\nSubject: Drei\\r\\n.\n"
          "C: LIST 4\nS: -ERR no such message\nW: 30\nX\n";
}

const QString Ids = QStringLiteral("+OK\\r\\n1 a\\r\\n2 b\\r\\n3 c\\r\\n.");

// The new logon's UIDL and LIST.
QString Now(const QString& ids, const QString& sizes)
{
    return LogOn + "C: UIDL\nS: +OK\\r\\n" + ids + ".\nC: LIST\nS: +OK\\r\\n" + sizes + ".\n";
}

const QString Reread = LogOn + QStringLiteral("C: UIDL\nS: +OK\\r\\n.\nC: LIST 1\nS: -ERR no such message\n");

QString LeftAlone(const QString& reason)
{
    return QStringLiteral("Von 2 markierten Nachrichten wurden 1 gelöscht.\n\n1 markierte Nachricht wurde nicht "
                          "angetastet, weil sie sich nicht sicher wiederfinden ließ:\n- 1 ")
        + reason + QStringLiteral("\n\nSie stehen nach dem neuen Einlesen wieder in der Liste.");
}

// A header as a row's stored text and TOP n 0 show it; without Message-ID
// when `messageId` is empty.
QString Header(const QString& messageId, int minute, const QString& subject)
{
    return (messageId.isEmpty() ? QString() : QStringLiteral("Message-ID: ") + messageId + QStringLiteral("\\r\\n"))
        + QStringLiteral("From: anna@example.org\\r\\nDate: Mon, 7 Dec 2026 10:%1:00 +0100\\r\\nSubject: ")
              .arg(minute, 2, 10, QLatin1Char('0'))
        + subject + QStringLiteral("\\r\\n");
}

// Three messages with these headers and the ids a, b and c; the server ends
// the connection once the listing is done.
QString ListingWithHeaders(const QStringList& headers)
{
    QString table = LogOn + "C: UIDL\nS: " + Ids + "\n";
    for (int n = 1; n <= 3; ++n)
        table += QStringLiteral("C: LIST %1\nS: +OK %1 %2\nC: TOP %1 25\nS: +OK\\r\\n%3\\r\\nText\\r\\n.\n")
                     .arg(n)
                     .arg(n * 100)
                     .arg(headers.at(n - 1));
    return table + "C: LIST 4\nS: -ERR no such message\nW: 30\nX\n";
}

// The new logon at a server that named new ids: UIDL, LIST with the sizes
// each message was listed with (the message of the header whose Date names
// minute m was listed with m * 100; such a server counts the id it computes
// into the size, the new one as the old), and TOP n 0 for every message,
// with these headers.
QString NewIds(const QStringList& ids, const QStringList& headers)
{
    QString uidl, list, tops;
    for (int n = 1; n <= ids.size(); ++n) {
        uidl += QStringLiteral("%1 %2\\r\\n").arg(n).arg(ids.at(n - 1));
        const int minute = QRegularExpression(QStringLiteral("10:(\\d\\d):00")).match(headers.at(n - 1)).captured(1).toInt();
        list += QStringLiteral("%1 %2\\r\\n").arg(n).arg(minute * 100);
        tops += QStringLiteral("C: TOP %1 0\nS: +OK\\r\\n%2X-UIDL: %3\\r\\n\\r\\n.\n")
                    .arg(n)
                    .arg(headers.at(n - 1), ids.at(n - 1));
    }
    return Now(uidl, list) + tops;
}

// The TOP n 25 that reads a message found by its header as the listing read
// it, with the id the server names now in its header, as such a server shows it.
QString TextNow(int number, const QString& header, const QString& id, const QString& body = QStringLiteral("Text"))
{
    return QStringLiteral("C: TOP %1 25\nS: +OK\\r\\n%2X-UIDL: %3\\r\\n\\r\\n%4\\r\\n.\n")
        .arg(QString::number(number), header, id, body);
}

const QString First = Header("<1@example.org>", 1, "Eins");
const QString Second = Header("<2@example.org>", 2, "Zwei");
const QString Third = Header("<3@example.org>", 3, "Drei");

QString FoundByHeader(int marked, int deleted, int byId, int byHeader, const QString& more = {})
{
    return QStringLiteral("Von %1 markierten Nachrichten wurden %2 gelöscht: %3 anhand ihrer Kennung (UIDL), %4 "
                          "anhand ihrer Kopfzeilen (Message-ID, Absender, Datum und Betreff gleich).\n\nDer Server hat "
                          "die Kennungen (UIDL) seiner Nachrichten seit dem Einlesen geändert.")
               .arg(marked)
               .arg(deleted)
               .arg(byId)
               .arg(byHeader)
        + more;
}

} // namespace

class NewLogonDeletionTest : public QObject
{
    Q_OBJECT

private slots:
    void deletionAfterNewLogon_data()
    {
        QTest::addColumn<QString>("listingIds"); // the first listing's UIDL reply
        QTest::addColumn<QString>("newRun");     // the whole second connection, or none
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<bool>("quit");          // QUIT sent and the mailbox read anew
        QTest::addColumn<QString>("message");    // the one box at the end, if any

        QTest::newRow("all found: deleted by their new numbers, no box")
            << Ids << Now("1 a\\r\\n2 b\\r\\n3 c\\r\\n", "1 100\\r\\n2 200\\r\\n3 300\\r\\n")
                   + "C: DELE 1\nS: +OK\nC: NOOP\nS: +OK\nC: DELE 3\nS: +OK\nC: NOOP\nS: +OK\nC: QUIT\nS: +OK bye\n"
            << QList<int> {1, 3} << true << "";
        QTest::newRow("one already gone, the other moved up")
            << Ids << Now("1 b\\r\\n2 c\\r\\n", "1 200\\r\\n2 300\\r\\n") + "C: DELE 2\nS: +OK\nC: NOOP\nS: +OK\nC: QUIT\nS: +OK bye\n"
            << QList<int> {1, 3} << true
            << "Von 2 markierten Nachrichten wurden 1 gelöscht.\n\n1 markierte Nachricht war schon nicht mehr auf dem "
               "Server.";
        QTest::newRow("an id present twice")
            << Ids << Now("1 a\\r\\n2 a\\r\\n3 b\\r\\n", "1 100\\r\\n2 100\\r\\n3 200\\r\\n")
                   + "C: DELE 3\nS: +OK\nC: NOOP\nS: +OK\nC: QUIT\nS: +OK bye\n"
            << QList<int> {1, 2} << true << LeftAlone("mit einer Kennung (UIDL), die mehrfach vorkommt");
        QTest::newRow("a size that no longer matches")
            << Ids << Now("1 a\\r\\n2 b\\r\\n3 c\\r\\n", "1 100\\r\\n2 999\\r\\n3 300\\r\\n")
                   + "C: DELE 3\nS: +OK\nC: NOOP\nS: +OK\nC: QUIT\nS: +OK bye\n"
            << QList<int> {2, 3} << true << LeftAlone("mit einer anderen Größe als in der Liste");
        QTest::newRow("UIDL and LIST name different messages: nothing deleted")
            << Ids << Now("1 a\\r\\n2 b\\r\\n3 c\\r\\n", "1 100\\r\\n2 200\\r\\n4 300\\r\\n")
                   + "C: QUIT\nS: +OK bye\n"
            << QList<int> {1, 3} << true
            << "Von 2 markierten Nachrichten wurden 0 gelöscht.\n\n2 markierte Nachrichten wurden nicht angetastet, "
               "weil sie sich nicht sicher wiederfinden ließen:\n- 2 wegen fehlerhafter oder widersprüchlicher Listen "
               "des Servers (UIDL, LIST)\n\nSie stehen nach dem neuen Einlesen wieder in der Liste.";
        QTest::newRow("an id the listing had twice")
            << "+OK\\r\\n1 a\\r\\n2 a\\r\\n3 c\\r\\n." << Now("1 a\\r\\n2 c\\r\\n", "1 100\\r\\n2 300\\r\\n")
                   + "C: DELE 2\nS: +OK\nC: NOOP\nS: +OK\nC: QUIT\nS: +OK bye\n"
            << QList<int> {1, 3} << true << LeftAlone("mit einer Kennung (UIDL), die mehrfach vorkommt");
        QTest::newRow("an id the listing named twice beyond its rows")
            << "+OK\\r\\n1 a\\r\\n2 b\\r\\n3 c\\r\\n4 a\\r\\n." << Now("1 a\\r\\n2 b\\r\\n3 c\\r\\n", "1 100\\r\\n2 200\\r\\n3 300\\r\\n")
                   + "C: DELE 3\nS: +OK\nC: NOOP\nS: +OK\nC: QUIT\nS: +OK bye\n"
            << QList<int> {1, 3} << true << LeftAlone("mit einer Kennung (UIDL), die mehrfach vorkommt");
        QTest::newRow("a faulty UIDL line after the new logon: nothing deleted")
            << Ids << Now("1 a\\r\\n2 b\\r\\n3x c\\r\\n", "1 100\\r\\n2 200\\r\\n3 300\\r\\n") + "C: QUIT\nS: +OK bye\n"
            << QList<int> {1, 3} << true
            << "Von 2 markierten Nachrichten wurden 0 gelöscht.\n\n2 markierte Nachrichten wurden nicht angetastet, "
               "weil sie sich nicht sicher wiederfinden ließen:\n- 2 wegen fehlerhafter oder widersprüchlicher Listen "
               "des Servers (UIDL, LIST)\n\nSie stehen nach dem neuen Einlesen wieder in der Liste.";
        QTest::newRow("no UIDL after the new logon")
            << Ids << LogOn + "C: UIDL\nS: -ERR not supported\n" << QList<int> {1} << false
            << "Der POP3-Server „127.0.0.1“ nennt nach der neuen Anmeldung keine eindeutigen Kennungen (UIDL) seiner "
               "Nachrichten. Ohne sie lassen sich die markierten Nachrichten nicht sicher wiederfinden. Die Verbindung "
               "wurde ohne QUIT beendet, es wurde nichts gelöscht.";
        QTest::newRow("the new logon refused")
            << Ids << "S: +OK ready\nC: USER anna\nS: +OK\nC: PASS Geheim 1\nS: -ERR [AUTH] no\n" << QList<int> {1}
            << false
            << "Postfach und/oder Passwort nicht korrekt - oder Mailbox wird gerade von einem anderen Client benutzt.";
        QTest::newRow("the connection drops again during the run")
            << Ids << Now("1 a\\r\\n2 b\\r\\n3 c\\r\\n", "1 100\\r\\n2 200\\r\\n3 300\\r\\n")
                   + "C: DELE 1\nS: +OK\nC: NOOP\nS: +OK\nC: DELE 3\nX\n"
            << QList<int> {1, 3} << false
            << "Der POP3-Server „127.0.0.1“ hat die Verbindung während des Löschens beendet. Es wurde nichts gelöscht. "
               "Die Markierungen bleiben; Sie können das Löschen erneut starten.";
        QTest::newRow("a listing without UIDL: no new logon")
            << "-ERR unknown command" << "" << QList<int> {1} << false
            << "Die Verbindung zum POP3-Server „127.0.0.1“ besteht nicht mehr, und der Server nennt keine eindeutigen "
               "Kennungen (UIDL) seiner Nachrichten. Ohne sie lassen sich die markierten Nachrichten nach einer neuen "
               "Anmeldung nicht sicher wiederfinden. Es wurde nichts gelöscht.\n\nBitte melden Sie sich erneut an "
               "und markieren Sie die Nachrichten neu.";
    }
    void deletionAfterNewLogon()
    {
        QFETCH(QString, listingIds);
        QFETCH(QString, newRun);
        QFETCH(QList<int>, marks);
        QFETCH(bool, quit);
        QFETCH(QString, message);

        ScriptedPop3Server server;
        QVERIFY(server.Listen());
        server.AddConversation(Listing(listingIds));
        if (!newRun.isEmpty())
            server.AddConversation(newRun);
        if (quit)
            server.AddConversation(Reread);
        LoopbackRig rig(server.Port());
        rig.session.StartSession();

        // The server ends the idle connection: no box, rows and marks stay,
        // the deletion stays possible.
        QTRY_COMPARE_WITH_TIMEOUT(rig.view.statusText,
                                  QStringLiteral(" Die Verbindung zum Server wurde beendet. Zum Löschen meldet sich "
                                                 "Mailvane neu an."),
                                  10000);
        QVERIFY(rig.view.messages.isEmpty());
        QVERIFY(rig.view.deleteEnabled);
        QCOMPARE(rig.table.NumberOfRows(), 3);
        for (int position : marks)
            rig.table.SetMarked(position, true);

        rig.session.DeleteMarkedMessages();
        if (quit) {
            QTRY_VERIFY_WITH_TIMEOUT(rig.ListingComplete(), 10000);
            QCOMPARE(rig.table.NumberOfRows(), 0); // read anew
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!rig.view.messages.isEmpty(), 10000);
            // Nothing deleted; the rows and marks stay for another try.
            QCOMPARE(rig.table.NumberOfRows(), 3);
            for (int position : marks)
                QVERIFY(rig.table.IsMarked(position));
            QVERIFY(rig.view.deleteEnabled);
            QCOMPARE(rig.session.CurrentPhase(), Pop3Session::Phase::Disconnected);
        }
        QTRY_COMPARE(rig.view.MessageTexts(), message.isEmpty() ? QStringList() : QStringList {message});
        QCOMPARE(server.ReceivedLines().count("QUIT"), quit ? 1 : 0);
        QTRY_VERIFY(server.AllPlayed());
        QCOMPARE(server.Problems(), QStringList());
    }

    // The server named new ids for every message since the listing (as one
    // does that stores the ids it computes only when a session ends with
    // QUIT): the marked rows are found by their header identity, and only
    // an identity that is unique on both sides and has a Message-ID counts.
    void serverChangedItsIds_data()
    {
        QTest::addColumn<QStringList>("listed");  // the rows' headers
        QTest::addColumn<QString>("newRun");      // the second connection up to the deletions
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<QString>("deletions");   // what follows the matching
        QTest::addColumn<QString>("message");

        const QStringList rows = {First, Second, Third};
        const QString quit = QStringLiteral("C: QUIT\nS: +OK bye\n");
        const QString headerTwice = QStringLiteral(
            "1 markierte Nachricht wurde nicht angetastet, weil sie sich nicht sicher wiederfinden ließ:\n- 1 mit "
            "Kopfzeilen (Message-ID, Absender, Datum, Betreff), die mehrfach vorkommen\n\nSie stehen nach dem neuen "
            "Einlesen wieder in der Liste.");
        QTest::newRow("all found by header")
            << rows << NewIds({"x", "y", "z"}, rows) + TextNow(1, First, "x") + TextNow(3, Third, "z")
            << QList<int> {1, 3}
            << "C: DELE 1\nS: +OK\nC: NOOP\nS: +OK\nC: DELE 3\nS: +OK\nC: NOOP\nS: +OK\n" + quit
            << FoundByHeader(2, 2, 0, 2);
        QTest::newRow("one deleted meanwhile, the other moved up")
            << rows << NewIds({"y", "z"}, {Second, Third}) + TextNow(2, Third, "z") << QList<int> {1, 3}
            << "C: DELE 2\nS: +OK\nC: NOOP\nS: +OK\n" + quit
            << FoundByHeader(2, 1, 0, 1,
                             "\n\n1 markierte Nachricht ließ sich weder an ihrer Kennung noch an ihren Kopfzeilen "
                             "wiederfinden; sie wurde nicht angetastet.");
        // A listed id still there: the ids are stable, no header is read,
        // and a newcomer with the header of a row whose id is gone stays.
        QTest::newRow("one found by id, a newcomer with the other's header")
            << rows << Now("1 a\\r\\n2 y\\r\\n3 z\\r\\n", "1 100\\r\\n2 200\\r\\n3 300\\r\\n") << QList<int> {1, 2}
            << "C: DELE 1\nS: +OK\nC: NOOP\nS: +OK\n" + quit
            << "Von 2 markierten Nachrichten wurden 1 gelöscht.\n\n1 markierte Nachricht war schon nicht mehr auf dem "
               "Server.";
        QTest::newRow("a row without Message-ID is never matched by header")
            << QStringList {First, Header({}, 2, "Zwei"), Third}
            << NewIds({"x", "y", "z"}, {First, Header({}, 2, "Zwei"), Third}) + TextNow(3, Third, "z")
            << QList<int> {2, 3}
            << "C: DELE 3\nS: +OK\nC: NOOP\nS: +OK\n" + quit
            << FoundByHeader(2, 1, 0, 1,
                             "\n\n1 markierte Nachricht ließ sich weder an ihrer Kennung noch an ihren Kopfzeilen "
                             "wiederfinden; sie wurde nicht angetastet.");
        QTest::newRow("an identity twice on the server now: left alone")
            << rows << NewIds({"x", "y", "z"}, {First, Third, Third}) + TextNow(1, First, "x") << QList<int> {1, 3}
            << "C: DELE 1\nS: +OK\nC: NOOP\nS: +OK\n" + quit
            << FoundByHeader(2, 1, 0, 1, "\n\n" + headerTwice);
        QTest::newRow("an identity twice in the listing: left alone")
            << QStringList {First, Third, Third} << NewIds({"x", "y", "z"}, {First, Third, Third}) << QList<int> {2}
            << quit
            << "Von 1 markierten Nachrichten wurden 0 gelöscht.\n\nDer Server hat die Kennungen (UIDL) seiner "
               "Nachrichten seit dem Einlesen geändert.\n\n" + headerTwice;
        QTest::newRow("another subject: not the same message")
            << rows << NewIds({"x", "y", "z"}, {First, Header("<2@example.org>", 2, "Zwei (Kopie)"), Third})
            << QList<int> {2} << quit
            << "Von 1 markierten Nachrichten wurden 0 gelöscht.\n\n1 markierte Nachricht war schon nicht mehr auf dem "
               "Server.";
        // A copy, or another text of the same length, under the same header.
        QTest::newRow("the same header and size, another text: left alone")
            << rows << NewIds({"x", "y", "z"}, rows) + TextNow(2, Second, "y", "Test") << QList<int> {2} << quit
            << "Von 1 markierten Nachrichten wurden 0 gelöscht.\n\nDer Server hat die Kennungen (UIDL) seiner "
               "Nachrichten seit dem Einlesen geändert.\n\n1 markierte Nachricht wurde nicht angetastet, weil sie "
               "sich nicht sicher wiederfinden ließ:\n- 1 mit denselben Kopfzeilen (Message-ID, Absender, Datum, "
               "Betreff) auf dem Server, aber einem anderen Text als in der Liste\n\nSie stehen nach dem neuen "
               "Einlesen wieder in der Liste.";
        // Every id now was in the listing: no message was renamed, and no header is read.
        QTest::newRow("no new id: the gone row was deleted meanwhile")
            << rows << Now("1 b\\r\\n2 c\\r\\n", "1 200\\r\\n2 300\\r\\n") << QList<int> {1, 3}
            << "C: DELE 2\nS: +OK\nC: NOOP\nS: +OK\n" + quit
            << "Von 2 markierten Nachrichten wurden 1 gelöscht.\n\n1 markierte Nachricht war schon nicht mehr auf dem "
               "Server.";
        QTest::newRow("a header refused: nothing found by header")
            << rows
            << Now("1 x\\r\\n2 y\\r\\n3 z\\r\\n", "1 160\\r\\n2 260\\r\\n3 360\\r\\n")
                   + "C: TOP 1 0\nS: -ERR no such message\n"
            << QList<int> {1, 3} << quit
            << "Von 2 markierten Nachrichten wurden 0 gelöscht.\n\n2 markierte Nachrichten wurden nicht angetastet, "
               "weil sie sich nicht sicher wiederfinden ließen:\n- 2 ohne ihre Kennung auf dem Server, und die "
               "Kopfzeilen ließen sich nicht lesen (TOP)\n\nSie stehen nach dem neuen Einlesen wieder in der Liste.";
    }
    void serverChangedItsIds()
    {
        QFETCH(QStringList, listed);
        QFETCH(QString, newRun);
        QFETCH(QList<int>, marks);
        QFETCH(QString, deletions);
        QFETCH(QString, message);

        ScriptedPop3Server server;
        QVERIFY(server.Listen());
        server.AddConversation(ListingWithHeaders(listed));
        server.AddConversation(newRun + deletions);
        server.AddConversation(Reread);
        LoopbackRig rig(server.Port());
        rig.session.StartSession();
        QTRY_VERIFY_WITH_TIMEOUT(rig.view.statusText.contains(QStringLiteral("Zum Löschen meldet sich")), 10000);
        for (int position : marks)
            rig.table.SetMarked(position, true);

        rig.session.DeleteMarkedMessages();
        QTRY_VERIFY_WITH_TIMEOUT(server.AllPlayed(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(rig.ListingComplete(), 10000);
        QTRY_COMPARE(rig.view.MessageTexts(), QStringList {message});
        QCOMPARE(server.Problems(), QStringList());
    }

    // While the first connection is open, the deletion uses it as before:
    // no new logon, no UIDL.
    void openConnectionDeletesByNumber()
    {
        ScriptedPop3Server server;
        QVERIFY(server.Listen());
        QString listing = Listing(Ids);
        listing.chop(QStringLiteral("W: 30\nX\n").size());
        server.AddConversation(listing + "C: NOOP\nS: +OK\nC: NOOP\nS: +OK\nC: DELE 2\nS: +OK\nC: NOOP\nS: +OK\n"
                                         "C: NOOP\nS: +OK\nC: QUIT\nS: +OK bye\n");
        server.AddConversation(Reread);
        LoopbackRig rig(server.Port());
        rig.session.StartSession();
        QTRY_VERIFY_WITH_TIMEOUT(rig.ListingComplete(), 10000);
        QCOMPARE(rig.table.Identity(2), (MessageIdentity {"b", 200}));
        rig.table.SetMarked(2, true);
        rig.session.DeleteMarkedMessages();
        QTRY_VERIFY_WITH_TIMEOUT(server.AllPlayed(), 10000);
        QTRY_VERIFY(rig.ListingComplete());
        QCOMPARE(server.Connections(), 2);
        QCOMPARE(server.Problems(), QStringList());
        QVERIFY(rig.view.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(NewLogonDeletionTest)
#include "tst_new_logon_deletion.moc"
