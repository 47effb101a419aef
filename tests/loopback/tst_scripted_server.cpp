// The real TCP transport against a scripted server on loopback: replies in
// pieces, silence, stalls, refused connections, disconnects, over-long lines.
#include "LoopbackRig.h"
#include "ScriptedPop3Server.h"
#include "TestCertificates.h"
#include "session/TcpTransport.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTest>

namespace {

// Opening shared by most scripts: greeting, USER and PASS, an empty UIDL listing, then the
// client's LIST 1. Rows append the server's answer to LIST 1 and what follows. Later tests cut it
// at "C: USER" with indexOf so a CAPA exchange can come first. The \r\n here stays as literal
// backslash text in the script, the same as the \\r\\n spelling in the non-raw scripts below.
const QString LogOn = QStringLiteral(R"(
S: +OK ready
C: USER anna
S: +OK
C: PASS Geheim 1
S: +OK Logged in.
C: UIDL
S: +OK\r\n.
C: LIST 1
)");

// Error text expected when a silent or stalled server makes the session give up; the silence and
// stall rows compare against it.
const QString Timeout = QStringLiteral("Keine Antwort seit 120 sec. Die Verbindung wird daher abgebrochen.");

using Rig = LoopbackRig;

} // namespace

class ScriptedServerTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a script with its outcome. message is the only expected message-box text.
    // topNotes counts the log notes saying the header of message 1 was read. subject and size are
    // row 1's table cells, and the size check is skipped when it is empty.
    void conversations_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message"); // empty: the listing completes
        QTest::addColumn<int>("topNotes");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("size");

        // The TOP reply arrives as three pieces 60 ms apart, split inside the Subject header. The
        // subject only comes out as "Drei Teile" if the pieces are joined before the header is
        // parsed. This row expects the header note three times, against once for a single-piece
        // reply.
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

        // The LIST answer is split inside its number: "+OK 1 1" then "20\r\n". The size becomes
        // "120" only if the line is assembled before it is parsed; parsing the first piece alone
        // would give 1.
        QTest::newRow("LIST reply in two pieces") << LogOn + R"(
P: +OK 1 1
W: 60
P: 20\r\n
C: TOP 1 25
S: +OK\r\nSubject: Eins\r\n.
C: LIST 2
S: -ERR no such message
)" << QString() << 1 << "Eins" << "120";

        // No reply to LIST 1 at all, so the session must end with the timeout text and nothing
        // reaches the table.
        QTest::newRow("silence after a command") << LogOn << Timeout << 0 << "" << "";

        // The size from LIST is already in the table ("10") when the TOP reply stops after an
        // incomplete From line. The header note still appears once, and no subject arrives.
        QTest::newRow("stall after the first TOP piece") << LogOn + R"(
S: +OK 1 10
C: TOP 1 25
P: +OK\r\nFrom: a
)" << Timeout << 1 << "" << "10";

        // After a partial TOP reply and a 30 ms pause the script closes the connection. The client
        // must report an unexpected end, not a timeout.
        QTest::newRow("server closes in the middle of TOP") << LogOn + R"(
S: +OK 1 10
C: TOP 1 25
P: +OK\r\nFrom: a@example.org\r\n
W: 30
X
)" << "Der POP3-Server „127.0.0.1“ hat die Verbindung unerwartet beendet." << 1 << "" << "10";

        // One reply line of "+OK " and 5000 characters with no line end, more than the 4 KB named
        // in the expected text. The script has no login part, so the client must give up on the
        // greeting itself.
        QTest::newRow("over-long line") << QStringLiteral("P: +OK ") + QString(5000, QLatin1Char('x'))
                                        << "Der POP3-Server „127.0.0.1“ hat eine Antwortzeile von mehr als 4 KB "
                                           "ohne Zeilenende geschickt. Die Verbindung wird daher abgebrochen."
                                        << 0 << "" << "";
    }
    // Listens, loads the row's script, starts a session against it and polls for up to 10 s until
    // the rig has settled, because the transport only progresses inside the event loop that QTRY
    // runs.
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
        // Rows that never got a LIST answer leave size empty, so no size is checked for them.
        if (!size.isEmpty())
            QCOMPARE(rig.table.SubItem(1, MessageTable::SizeColumn), size);
        QCOMPARE(rig.table.SubItem(1, MessageTable::SubjectColumn), subject);
        // A completed listing keeps the connection for a later deletion run. A failure must
        // re-enable the login and drop the connection.
        if (message.isEmpty()) {
            QVERIFY(rig.transport.IsConnected()); // stays logged on for a deletion run
            QVERIFY(rig.session.SessionIdle());
        } else {
            QVERIFY(rig.view.loginEnabled);
            QVERIFY(!rig.transport.IsConnected());
        }
        // Waiting for AllPlayed makes sure the whole script was consumed. Problems holds every
        // mismatch between a scripted C: line and what the client sent.
        QTRY_VERIFY(server.AllPlayed());
        QCOMPARE(server.Problems(), QStringList());
    }

    // A refused connection must be reported from the socket's own error.
    void refusedConnectionEndsAtOnce()
    {
        // Port 0 picks a free port. The probe closes when it goes out of scope, so nothing listens
        // there when the rig connects.
        quint16 closedPort;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            closedPort = probe.serverPort();
        }
        Rig rig(closedPort);
        rig.session.SetTickInterval(1000); // the answer must not come from the watchdog
        rig.session.StartSession();
        // Only the first message is awaited. The 5 s limit is short compared with the slowed
        // watchdog.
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
        // The enum travels as an int and is converted back in securityConversations.
        QTest::addColumn<int>("security");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message"); // empty: the listing completes
        // Every script here opens with the greeting and CAPA; only the CAPA reply differs between
        // rows.
        const QString greetingAndCapa = QStringLiteral("S: +OK ready\nC: CAPA\n");
        // StartTls was demanded but CAPA lists no STLS. The session must stop before USER, which
        // the script does not contain, so sending it would show up in Problems.
        QTest::newRow("STARTTLS chosen, no STLS offered")
            << int(ConnectionSecurity::StartTls) << greetingAndCapa + "S: +OK\\r\\nUSER\\r\\nTOP\\r\\n.\n"
            << "Der POP3-Server „127.0.0.1“ bietet keine verschlüsselte Verbindung (STARTTLS) an. "
               "Postfachname und Passwort wurden nicht gesendet.";
        // Automatic with CAPA rejected goes on to log on in the clear. No box appears, only the
        // warning note, because the test gives consent beforehand.
        QTest::newRow("Automatisch, CAPA refused: plain with a warning")
            << int(ConnectionSecurity::Automatic)
            << greetingAndCapa + "S: -ERR unknown command\n" + LogOn.mid(LogOn.indexOf("C: USER")) + "S: -ERR no such message\n"
            << "";
        // Plain text follows the "+OK Begin TLS" line in the same reply. The client must abort
        // instead of starting TLS over that unencrypted data.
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
        // Converts the row's int back to the enum before the session starts.
        rig.session.Account().Security = ConnectionSecurity(security);
        // Consent is given up front so the Automatic rows are not stopped by the question that
        // clearTextNeedsConsent tests.
        rig.AgreeToClearText();
        rig.session.StartSession();
        QTRY_VERIFY_WITH_TIMEOUT(rig.Settled(), 10000);
        QCOMPARE(rig.view.MessageTexts(), message.isEmpty() ? QStringList() : QStringList {message});
        QCOMPARE(server.Problems(), QStringList());
        // The warning note must appear exactly once when the listing completes, and never when the
        // session ends with an error.
        QCOMPARE(rig.NotesAbout(QStringLiteral("WARNUNG: Der Server bietet keine Verschlüsselung an")),
                 message.isEmpty() ? 1 : 0);
    }

    // "Automatisch" against a server whose CAPA reply has no STLS, as an
    // attacker on the way can make it: nothing of the account goes out in
    // the clear without the user's "Ja", remembered for this server and port
    // only; a server known to encrypt is refused outright.
    void clearTextNeedsConsent_data()
    {
        // One script per session started, so a row with two entries runs two sessions against the
        // same server and the same trust store.
        QTest::addColumn<QStringList>("conversations");
        QTest::addColumn<QString>("before");  // what was remembered: "", "consent", "consent elsewhere", "encrypts"
        QTest::addColumn<QString>("answer");  // "Ja", "Nein", "Enter", "" (no question expected)
        QTest::addColumn<QString>("outcome"); // "listed", "declined", or the error message

        // capaPlain advertises USER, TOP and UIDL but no STLS. Scripts for declined rows end after
        // CAPA, so any USER the client sent would land in Problems.
        const QString capaPlain = QStringLiteral("S: +OK ready\nC: CAPA\nS: +OK\\r\\nUSER\\r\\nTOP\\r\\nUIDL\\r\\n.\n");
        const QString capaRefused = QStringLiteral("S: +OK ready\nC: CAPA\nS: -ERR unknown command\n");
        // The login part of LogOn plus a -ERR to LIST 1, which ends the listing after the empty
        // UIDL.
        const QString listing = LogOn.mid(LogOn.indexOf("C: USER")) + "S: -ERR no such message\n";
        // %1 is the port, filled in when the last message is compared.
        const QString refused = QStringLiteral(
            "Der POP3-Server „127.0.0.1“ (Port %1) bietet keine verschlüsselte Verbindung mehr an, obwohl er es bisher "
            "getan hat. Das kann bedeuten, dass jemand auf dem Weg zum Server die Verschlüsselung unterdrückt. "
            "Postfachname und Passwort wurden nicht gesendet.\n\nWenn Ihr Anbieter die Verschlüsselung wirklich "
            "abgeschaltet hat, wählen Sie im Anmeldedialog ausdrücklich die Verbindungssicherheit „Keine“.");

        QTest::newRow("no STLS, Ja") << QStringList {capaPlain + listing} << "" << "Ja" << "listed";
        QTest::newRow("CAPA refused, Ja") << QStringList {capaRefused + listing} << "" << "Ja" << "listed";
        QTest::newRow("no STLS, Nein") << QStringList {capaPlain} << "" << "Nein" << "declined";
        QTest::newRow("no STLS, Enter") << QStringList {capaPlain} << "" << "Enter" << "declined";
        // Consent remembered for this host and port means no question is asked.
        QTest::newRow("Ja given before") << QStringList {capaPlain + listing} << "consent" << "" << "listed";
        // Consent stored for Port() + 1 does not carry over, so the question is asked and "Nein"
        // declines.
        QTest::newRow("Ja given for another port") << QStringList {capaPlain} << "consent elsewhere" << "Nein"
                                                   << "declined";
        // Remembered encryption means the plain CAPA is refused outright, without a question.
        QTest::newRow("server known to encrypt") << QStringList {capaPlain} << "encrypts" << "" << refused;
        // STLS advertised in the first session is enough for the second session's plain CAPA to be
        // refused, even though that STLS was answered with -ERR.
        QTest::newRow("STLS offered on the first connection, not on the second")
            << QStringList {"S: +OK ready\nC: CAPA\nS: +OK\\r\\nSTLS\\r\\n.\nC: STLS\nS: -ERR not now\n", capaPlain}
            << "" << "" << refused;
    }
    void clearTextNeedsConsent()
    {
        QFETCH(QStringList, conversations);
        QFETCH(QString, before);
        QFETCH(QString, answer);
        QFETCH(QString, outcome);

        ScriptedPop3Server server;
        QVERIFY(server.Listen());
        for (const QString& conversation : conversations)
            server.AddConversation(conversation);
        Rig rig(server.Port());
        rig.session.Account().Security = ConnectionSecurity::Automatic;
        const QString host = QStringLiteral("127.0.0.1");
        if (before == "consent")
            rig.trust.AllowClearText(host, server.Port());
        if (before == "consent elsewhere")
            rig.trust.AllowClearText(host, server.Port() + 1);
        if (before == "encrypts")
            rig.trust.RememberEncryption(host, server.Port());
        // Enter takes the question's default answer. The queued Yes is used only for "Ja" rows.
        rig.view.pressEnter = answer == "Enter";
        if (answer == "Ja")
            rig.view.answers.push_back(MessageAnswer::Yes);

        // Declined sessions end without a listing, so the wait also accepts the Ended phase.
        // Messages are cleared on each pass, so only the last session's messages reach the checks
        // below.
        for (int session = 0; session < conversations.size(); ++session) {
            rig.view.messages.clear();
            rig.session.StartSession();
            QTRY_VERIFY_WITH_TIMEOUT(rig.Settled() || rig.session.CurrentPhase() == Pop3Session::Phase::Ended, 10000);
        }
        QTRY_VERIFY(server.AllPlayed());
        QCOMPARE(server.Problems(), QStringList());

        // Collects every USER and PASS line the server received, across all sessions.
        QList<QByteArray> accountLines;
        for (const QByteArray& line : server.ReceivedLines()) {
            if (line.startsWith("USER") || line.startsWith("PASS"))
                accountLines.append(line);
        }
        const bool asked = !answer.isEmpty();
        // A session runs without any message only when no question was due and it listed.
        QCOMPARE(rig.view.messages.isEmpty(), !asked && outcome == "listed");
        if (asked) {
            // The question comes first. Its default must be No, so that Enter declines.
            const MessageRequest& question = rig.view.messages.first();
            QCOMPARE(question.buttons, MessageButtons::YesNo);
            QCOMPARE(question.defaultAnswer, MessageAnswer::No);
            QVERIFY(question.text.contains(QStringLiteral("werden Postfachname und Passwort unverschlüsselt "
                                                          "übertragen und können auf dem Weg zum Server mitgelesen "
                                                          "werden")));
        }
        // A listing needs both account lines, the warning note once, and consent stored for this
        // host and port, either freshly by "Ja" or kept from before.
        if (outcome == "listed") {
            QVERIFY(rig.ListingComplete());
            QCOMPARE(accountLines.size(), 2);
            QCOMPARE(rig.NotesAbout(QStringLiteral("WARNUNG: Der Server bietet keine Verschlüsselung an")), 1);
            QVERIFY(rig.trust.ClearTextAllowed(host, server.Port()));
            return;
        }
        // Every other outcome sends no account line, re-enables the login and stores no consent.
        QCOMPARE(accountLines, QList<QByteArray>());
        QVERIFY(rig.view.loginEnabled);
        QVERIFY(!rig.trust.ClearTextAllowed(host, server.Port()));
        if (outcome == "declined") {
            // Declining ends quietly with a status text only.
            QCOMPARE(rig.view.messages.size(), 1); // the question, and no error box after it
            QCOMPARE(rig.view.statusText, QStringLiteral(" Anmeldung abgebrochen: keine verschlüsselte Verbindung"));
        } else {
            QCOMPARE(rig.view.MessageTexts().last(), outcome.arg(server.Port()));
        }
    }

    // A server that encrypted under one name or spelling of its address is
    // known to encrypt under every other that reaches it: with STLS taken out
    // of CAPA it is refused before USER, and no question lets the user's "Ja"
    // send the account in the clear.
    void knownToEncryptUnderAnotherName_data()
    {
        // listen is the server's address; first and second are the host spellings used by the two
        // successive sessions.
        QTest::addColumn<QString>("listen");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("address, then localhost") << "127.0.0.1" << "127.0.0.1" << "localhost";
        QTest::newRow("localhost, then address") << "127.0.0.1" << "localhost" << "127.0.0.1";
        QTest::newRow("address, then the name in upper case") << "127.0.0.1" << "127.0.0.1" << "LOCALHOST";
        QTest::newRow("IPv6 address, then spelt in full") << "::1" << "::1" << "0:0:0:0:0:0:0:1";
        QTest::newRow("IPv6 address in full, then compressed") << "::1" << "0:0:0:0:0:0:0:1" << "::1";
    }
    void knownToEncryptUnderAnotherName()
    {
        QFETCH(QString, listen);
        QFETCH(QString, first);
        QFETCH(QString, second);

        ScriptedPop3Server server;
        // The address is bound with port 0. The IPv6 rows are skipped where ::1 cannot be bound.
        if (!server.Listen(0, QHostAddress(listen)))
            QSKIP("this machine has no such loopback address");
        // The first session sees STLS offered but refused with -ERR. The second sees a plain CAPA
        // without STLS.
        server.AddConversation(
            QStringLiteral("S: +OK ready\nC: CAPA\nS: +OK\\r\\nSTLS\\r\\n.\nC: STLS\nS: -ERR not now\n"));
        server.AddConversation(QStringLiteral("S: +OK ready\nC: CAPA\nS: +OK\\r\\nUSER\\r\\nTOP\\r\\n.\n"));
        Rig rig(server.Port());
        rig.session.Account().Security = ConnectionSecurity::Automatic;
        rig.view.answers.push_back(MessageAnswer::Yes); // to logging on in the clear, should it be asked
        // Same server and port, reached under a different spelling of the host in each session.
        for (const QString& host : {first, second}) {
            rig.view.messages.clear();
            rig.session.Account().ServerName = host;
            rig.session.StartSession();
            QTRY_VERIFY_WITH_TIMEOUT(!rig.view.messages.isEmpty(), 10000);
        }
        QTRY_VERIFY(server.AllPlayed());
        // Only the second session's messages remain. Exactly the refusal naming the second
        // spelling must be there; a consent question would add a message and break the comparison.
        QCOMPARE(rig.view.MessageTexts(),
                 QStringList {QStringLiteral("Der POP3-Server „%1“ (Port %2) bietet keine verschlüsselte Verbindung "
                                             "mehr an, obwohl er es bisher getan hat. Das kann bedeuten, dass jemand "
                                             "auf dem Weg zum Server die Verschlüsselung unterdrückt. Postfachname "
                                             "und Passwort wurden nicht gesendet.\n\nWenn Ihr Anbieter die "
                                             "Verschlüsselung wirklich abgeschaltet hat, wählen Sie im Anmeldedialog "
                                             "ausdrücklich die Verbindungssicherheit „Keine“.")
                                  .arg(second)
                                  .arg(server.Port())});
        // The queued Yes would have sent USER had any question been asked. The failing line is
        // printed.
        for (const QByteArray& line : server.ReceivedLines())
            QVERIFY2(!line.startsWith("USER") && !line.startsWith("PASS"), line.constData());
        QCOMPARE(server.Problems(), QStringList());
    }

    // Checks the scripted server itself: a command that differs from the script is recorded as a
    // problem.
    void scriptedServerReportsUnexpectedCommands()
    {
        ScriptedPop3Server server;
        QVERIFY(server.Listen());
        server.AddConversation(QStringLiteral("S: +OK\nC: USER someone-else\n"));
        Rig rig(server.Port());
        rig.session.StartSession();
        // Waits until the one command has arrived and been judged.
        QTRY_VERIFY(!server.Problems().isEmpty() && server.ReceivedLines().size() == 1);
        QCOMPARE(server.Problems().first(), QStringLiteral("expected \"USER someone-else\", client sent \"USER anna\""));
    }

    // A TLS socket reads while it flushes. What it reads during a send must
    // reach the engine from the event loop, not from inside the send: the
    // engine answers every arrival with a write, and a server that keeps
    // sending would otherwise drive the calls ever deeper, until the stack
    // ran out (a listing of some thousand messages over TLS).
    void tlsArrivalsDuringASendWaitForTheEventLoop()
    {
        // Creates a throw-away CA and a certificate signed by it; on failure the creation error is
        // printed.
        TestCertificates certificates;
        QVERIFY2(certificates.Create(), qPrintable(certificates.ErrorText()));
        // The default configuration is process-wide, so the original is kept and restored after
        // the run. The client trusts the test CA through this default.
        const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = original;
        trusting.addCaCertificates(certificates.CaFile());
        QSslConfiguration::setDefaultConfiguration(trusting);

        QSslServer server;
        // Starts from the trusting default and adds the server's own certificate and key.
        QSslConfiguration serving = QSslConfiguration::defaultConfiguration();
        serving.setLocalCertificate(QSslCertificate::fromPath(certificates.SignedFile()).value(0));
        QFile keyFile(certificates.SignedKey());
        QVERIFY(keyFile.open(QIODevice::ReadOnly));
        serving.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec)); // the test certificates have EC keys
        // The server asks no certificate of the client.
        serving.setPeerVerifyMode(QSslSocket::VerifyNone);
        server.setSslConfiguration(serving);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // 16 MiB, written as 4096 pieces of 4096 bytes.
        constexpr qsizetype Total = 16 * 1024 * 1024;
        // Each accepted socket gets all of the data queued at once. QSslSocket encrypts and
        // flushes it as the event loop runs, giving the client a continuous stream.
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [&server] {
            auto* socket = static_cast<QSslSocket*>(server.nextPendingConnection());
            // A stream without pause, in pieces as a server writes replies.
            const QByteArray piece(4096, 'x');
            for (qsizetype sent = 0; sent < Total; sent += piece.size())
                socket->write(piece);
        });

        TcpTransport transport;
        // depth rises on entry to the handler and falls on exit. If DataArrived were emitted from
        // inside Send, the nested call would push deepest to 2 or more.
        int depth = 0;
        int deepest = 0;
        qsizetype received = 0;
        QObject::connect(&transport, &Transport::DataArrived, &transport, [&](const QByteArray& bytes) {
            deepest = std::max(deepest, ++depth);
            received += bytes.size();
            // Each arrival is answered with a write, which is the pattern that would nest calls.
            transport.Send("NOOP\r\n");
            --depth;
        });
        QString failure;
        // Both failure paths are captured; a certificate rejection would mean the test CA was not
        // trusted.
        QObject::connect(&transport, &Transport::Failed, &transport,
                         [&](Transport::Failure, const QString& detail) { failure = detail; });
        QObject::connect(&transport, &Transport::CertificateRejected, &transport,
                         [&](const QString& reasons) { failure = reasons; });
        // The server is a QSslServer, which expects the handshake at once, so the last argument is
        // set.
        transport.ConnectToHost(QStringLiteral("127.0.0.1"), server.serverPort(), true);
        // A generous ceiling for 16 MiB over TLS; the wait also stops early on any failure.
        QTRY_VERIFY_WITH_TIMEOUT(received == Total || !failure.isEmpty(), 60000);
        QCOMPARE(failure, QString());
        QSslConfiguration::setDefaultConfiguration(original);
        QCOMPARE(received, Total);
        // A depth of 1 proves no arrival was delivered while a handler was still running.
        QCOMPARE(deepest, 1);
    }
};

// A main without a GUI, which still runs the event loop that the sockets and QTRY waits depend on.
QTEST_GUILESS_MAIN(ScriptedServerTest)
#include "tst_scripted_server.moc"
