// The real TCP transport against a scripted server on loopback: replies in
// pieces, silence, stalls, refused connections, disconnects, over-long lines.
#include "LoopbackRig.h"
#include "ScriptedPop3Server.h"

#include <QTcpServer>
#include <QTest>

namespace {

const QString LogOn = QStringLiteral(R"(
S: +OK ready
C: USER anna
S: +OK
C: PASS Geheim 1
S: +OK Logged in.
C: LIST 1
)");

const QString Timeout = QStringLiteral("Keine Antwort seit 120 sec. Die Verbindung wird daher abgebrochen.");

using Rig = LoopbackRig;

} // namespace

class ScriptedServerTest : public QObject
{
    Q_OBJECT

private slots:
    void conversations_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message"); // empty: the listing completes
        QTest::addColumn<int>("topNotes");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("size");

        QTest::newRow("TOP in three pieces") << LogOn + R"(
S: +OK 1 120
C: TOP 1 25
P: +OK\r\nFrom: Anna <anna@example.org>\r\n
W: 60
P: Subject: Drei
W: 60
P:  Teile\r\n\r\nText\r\n.\r\n
C: LIST 2
S: -ERR no such message
)" << QString() << 3 << "Drei Teile" << "120";

        QTest::newRow("LIST reply in two pieces") << LogOn + R"(
P: +OK 1 1
W: 60
P: 20\r\n
C: TOP 1 25
S: +OK\r\nSubject: Eins\r\n.
C: LIST 2
S: -ERR no such message
)" << QString() << 1 << "Eins" << "120";

        QTest::newRow("silence after a command") << LogOn << Timeout << 0 << "" << "";

        QTest::newRow("stall after the first TOP piece") << LogOn + R"(
S: +OK 1 10
C: TOP 1 25
P: +OK\r\nFrom: a
)" << Timeout << 1 << "" << "10";

        QTest::newRow("server closes in the middle of TOP") << LogOn + R"(
S: +OK 1 10
C: TOP 1 25
P: +OK\r\nFrom: a@example.org\r\n
W: 30
X
)" << "Der POP3-Server „127.0.0.1“ hat die Verbindung unerwartet beendet." << 1 << "" << "10";

        QTest::newRow("over-long line") << QStringLiteral("P: +OK ") + QString(5000, QLatin1Char('x'))
                                        << "Der POP3-Server „127.0.0.1“ hat eine Antwortzeile von mehr als 4 KB "
                                           "ohne Zeilenende geschickt. Die Verbindung wird daher abgebrochen."
                                        << 0 << "" << "";
    }
    void conversations()
    {
        QFETCH(QString, script);
        QFETCH(QString, message);
        QFETCH(int, topNotes);
        QFETCH(QString, subject);
        QFETCH(QString, size);

        ScriptedPop3Server server;
        QVERIFY(server.Listen());
        server.AddConversation(script);
        Rig rig(server.Port());
        rig.session.StartSession();
        QTRY_VERIFY_WITH_TIMEOUT(rig.Settled(), 10000);

        QCOMPARE(rig.view.MessageTexts(), message.isEmpty() ? QStringList() : QStringList {message});
        QCOMPARE(rig.NotesAbout(QStringLiteral("Kopf und etwas Text der Nachricht 1 eingelesen")), topNotes);
        if (!size.isEmpty())
            QCOMPARE(rig.table.SubItem(1, MessageTable::SizeColumn), size);
        QCOMPARE(rig.table.SubItem(1, MessageTable::SubjectColumn), subject);
        if (message.isEmpty()) {
            QVERIFY(rig.transport.IsConnected()); // stays logged on for a deletion run
            QVERIFY(rig.session.SessionIdle());
        } else {
            QVERIFY(rig.view.loginEnabled);
            QVERIFY(!rig.transport.IsConnected());
        }
        QTRY_VERIFY(server.AllPlayed());
        QCOMPARE(server.Problems(), QStringList());
    }

    void refusedConnectionEndsAtOnce()
    {
        quint16 closedPort;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            closedPort = probe.serverPort();
        }
        Rig rig(closedPort);
        rig.session.SetTickInterval(1000); // the answer must not come from the watchdog
        rig.session.StartSession();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.view.messages.isEmpty(), 5000);
        QCOMPARE(rig.view.MessageTexts(),
                 QStringList {QStringLiteral("Der POP3-Server „127.0.0.1“ hat die Verbindung auf Port %1 abgelehnt. "
                                             "Bitte prüfen Sie Server und Port.")
                                  .arg(closedPort)});
        QVERIFY(rig.view.loginEnabled);
    }

    // The upgrade to TLS over a real socket: a server that cannot or must not
    // be trusted gets neither the mailbox name nor the password.
    void securityConversations_data()
    {
        QTest::addColumn<int>("security");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message"); // empty: the listing completes
        const QString greetingAndCapa = QStringLiteral("S: +OK ready\nC: CAPA\n");
        QTest::newRow("STARTTLS chosen, no STLS offered")
            << int(ConnectionSecurity::StartTls) << greetingAndCapa + "S: +OK\\r\\nUSER\\r\\nTOP\\r\\n.\n"
            << "Der POP3-Server „127.0.0.1“ bietet keine verschlüsselte Verbindung (STARTTLS) an. "
               "Postfachname und Passwort wurden nicht gesendet.";
        QTest::newRow("Automatisch, CAPA refused: plain with a warning")
            << int(ConnectionSecurity::Automatic)
            << greetingAndCapa + "S: -ERR unknown command\n" + LogOn.mid(LogOn.indexOf("C: USER")) + "S: -ERR no such message\n"
            << "";
        QTest::newRow("text injected after +OK to STLS")
            << int(ConnectionSecurity::Automatic)
            << greetingAndCapa + "S: +OK\\r\\nSTLS\\r\\n.\nC: STLS\nS: +OK Begin TLS\\r\\n+OK injected\n"
            << "Nach der Zusage des POP3-Servers „127.0.0.1“ zur Verschlüsselung kam unverschlüsselter Text, der nicht "
               "vom Server stammen muss. Die Verbindung wurde aus Sicherheitsgründen abgebrochen; Postfachname und "
               "Passwort wurden nicht gesendet.";
    }
    void securityConversations()
    {
        QFETCH(int, security);
        QFETCH(QString, script);
        QFETCH(QString, message);

        ScriptedPop3Server server;
        QVERIFY(server.Listen());
        server.AddConversation(script);
        Rig rig(server.Port());
        rig.session.Account().Security = ConnectionSecurity(security);
        rig.session.StartSession();
        QTRY_VERIFY_WITH_TIMEOUT(rig.Settled(), 10000);
        QCOMPARE(rig.view.MessageTexts(), message.isEmpty() ? QStringList() : QStringList {message});
        QCOMPARE(server.Problems(), QStringList());
        QCOMPARE(rig.NotesAbout(QStringLiteral("WARNUNG: Der Server bietet keine Verschlüsselung an")),
                 message.isEmpty() ? 1 : 0);
    }

    void scriptedServerReportsUnexpectedCommands()
    {
        ScriptedPop3Server server;
        QVERIFY(server.Listen());
        server.AddConversation(QStringLiteral("S: +OK\nC: USER someone-else\n"));
        Rig rig(server.Port());
        rig.session.StartSession();
        QTRY_VERIFY(!server.Problems().isEmpty() && server.ReceivedLines().size() == 1);
        QCOMPARE(server.Problems().first(), QStringLiteral("expected \"USER someone-else\", client sent \"USER anna\""));
    }
};

QTEST_GUILESS_MAIN(ScriptedServerTest)
#include "tst_scripted_server.moc"
