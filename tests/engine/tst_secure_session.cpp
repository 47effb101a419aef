// Connection security in the session engine, fed in memory: CAPA and STLS,
// TLS from the start, text slipped in before the handshake, rejected
// certificates and the user's choice to trust one, servers known to encrypt
// under another name or spelling.
#include "EngineRig.h"
#include "settings/AppSettings.h"
#include "settings/ServerTrustSettings.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Both lists carry TOP, USER and UIDL; only the first offers STLS.
const QByteArray CapaWithStls = "+OK\r\nTOP\r\nUSER\r\nSTLS\r\nUIDL\r\n.\r\n";
const QByteArray CapaWithoutStls = "+OK\r\nTOP\r\nUSER\r\nUIDL\r\n.\r\n";
// The exact log entry written after a CAPA without STLS when the session goes on in the clear.
const QString PlainWarning = QStringLiteral("     [ WARNUNG: Der Server bietet keine Verschlüsselung an - Postfachname "
                                            "und Passwort werden unverschlüsselt übertragen ]\r\n\r\n");

// Logon and a listing of one message, after whatever the security setting asked.
void ListOneMessage(EngineRig& rig)
{
    // Replies in order: USER accepted, PASS accepted, the size of message 1, its header with the
    // subject, then -ERR for the next message.
    rig.Server("+OK\r\n");
    rig.Server("+OK Logged in.\r\n");
    rig.Server("+OK 1 300\r\n");
    rig.Server("+OK\r\nSubject: Hallo\r\n\r\n.\r\n");
    rig.Server("-ERR no such message\r\n");
}

} // namespace

class SecureSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void automaticWithoutStlsIsThePlainFlowWithAWarning()
    {
        // The None run is the reference: its log and sent lines are what the Automatic run must
        // match once its CAPA part is removed.
        EngineRig plain(ConnectionSecurity::None);
        plain.session.StartSession();
        plain.Server("+OK ready\r\n");
        ListOneMessage(plain);

        EngineRig automatic(ConnectionSecurity::Automatic);
        automatic.view.answers.push_back(MessageAnswer::Yes); // to logging on in the clear
        automatic.session.StartSession();
        automatic.Server("+OK ready\r\n");
        QCOMPARE(automatic.transport.sent, QStringList {"CAPA\r\n"});
        QCOMPARE(automatic.session.SessionStep(), Pop3Session::CapaStep);
        // Cut after 9 bytes, "+OK\r\nTOP\r", which splits a CRLF pair, so the reply must be joined
        // before it is read.
        automatic.Server(CapaWithoutStls.left(9)); // the list arrives in pieces
        automatic.Server(CapaWithoutStls.mid(9));
        // USER waits for the user's answer to the clear-text question, which the script gives
        // asynchronously.
        QCOMPARE(automatic.transport.sent, QStringList {"CAPA\r\n"}); // not before the user agreed
        QTRY_COMPARE(automatic.transport.sent.size(), 2);
        QCOMPARE(automatic.view.messages.size(), 1);
        ListOneMessage(automatic);

        QCOMPARE(automatic.view.statusText, QStringLiteral(" Konto komplett eingelesen"));
        // The log is the plain one with CAPA, its reply and the warning after the greeting.
        QList<QPair<LogColour, QString>> log = automatic.view.log;
        const QList<QPair<LogColour, QString>> replyAndWarning = {
            {LogColour::Blue, "<-- RECEIVED: " + QString::fromLatin1(CapaWithoutStls)},
            {LogColour::Black, PlainWarning},
        };
        // Entries 5 and 6 are the CAPA reply and the warning; remove(4, 3) drops those two and the
        // entry before them, leaving the plain log.
        QCOMPARE(log.mid(5, 2), replyAndWarning);
        log.remove(4, 3);
        QCOMPARE(log, plain.view.log);
        // Apart from the leading CAPA, the same lines go to the server as in the plain run, over
        // one connection on port 110.
        QCOMPARE(automatic.transport.sent.mid(1), plain.transport.sent);
        QCOMPARE(automatic.transport.connects, QStringList {"pop.example.org:110"});
    }

    void negativeCapaWithConsentGoesOnPlain()
    {
        EngineRig rig(ConnectionSecurity::Automatic);
        // Stored consent skips the question, so USER follows at once.
        rig.trust.AllowClearText(QStringLiteral("pop.example.org"), 110);
        rig.session.StartSession();
        rig.Server("+OK ready\r\n");
        // A refused CAPA is taken as no STLS: the warning is logged and the plain logon goes on.
        rig.Server("-ERR unknown command\r\n");
        QVERIFY(rig.view.LogText().contains(PlainWarning));
        QCOMPARE(rig.transport.sent.last(), QStringLiteral("USER anna\r\n"));
        QCOMPARE(rig.session.SessionStep(), 1001);
    }

    void stlsUpgradesBeforeTheMailboxNameIsSent()
    {
        EngineRig rig(ConnectionSecurity::Automatic);
        rig.session.StartSession();
        rig.Server("+OK ready\r\n");
        rig.Server(CapaWithStls);
        // STLS goes out instead of USER.
        QCOMPARE(rig.transport.sent, (QStringList {"CAPA\r\n", "STLS\r\n"}));
        rig.Server("+OK Begin TLS negotiation now.\r\n");
        // Encryption is started once, right after the +OK; the session then waits in the handshake
        // step under the watchdog and sends nothing more.
        QCOMPARE(rig.transport.encryptionStarts, 1);
        QCOMPARE(rig.session.SessionStep(), Pop3Session::TlsHandshakeStep);
        QVERIFY(rig.session.WatchdogRunning()); // the handshake is watched
        QCOMPARE(rig.transport.sent.size(), 2);

        rig.transport.FinishHandshake();
        QVERIFY(rig.view.LogText().contains("     [ Verbindung ist verschlüsselt (TLSv1.3, TEST) ]\r\n"));
        // What CAPA said in the clear is asked again over TLS.
        QCOMPARE(rig.transport.sent.mid(2), QStringList {"CAPA\r\n"});
        rig.Server(CapaWithoutStls);
        QCOMPARE(rig.transport.sent.mid(2), (QStringList {"CAPA\r\n", "USER anna\r\n"}));
        ListOneMessage(rig);
        QCOMPARE(rig.view.statusText, QStringLiteral(" Konto komplett eingelesen"));
        // No clear-text warning appears on an encrypted connection.
        QVERIFY(!rig.view.LogText().contains("WARNUNG"));
    }

    void tlsFromTheStartAsksCapaOverTls_data()
    {
        QTest::addColumn<int>("security");
        QTest::addColumn<int>("port");
        // Automatic on 995 and Implicit on any other port both connect with TLS from the start.
        QTest::newRow("Automatisch on 995") << int(ConnectionSecurity::Automatic) << 995;
        QTest::newRow("SSL/TLS on another port") << int(ConnectionSecurity::Implicit) << 1995;
    }
    void tlsFromTheStartAsksCapaOverTls()
    {
        QFETCH(int, security);
        QFETCH(int, port);
        EngineRig rig {ConnectionSecurity(security), port};
        rig.session.StartSession();
        // The " tls" suffix marks a connection opened with TLS.
        QCOMPARE(rig.transport.connects, QStringList {QStringLiteral("pop.example.org:%1 tls").arg(port)});
        rig.transport.FinishHandshake();
        // The greeting is read only after the handshake, and CAPA goes over TLS.
        rig.Server("+OK ready\r\n");
        QCOMPARE(rig.transport.sent, QStringList {"CAPA\r\n"});
        rig.Server(CapaWithoutStls);
        QCOMPARE(rig.transport.sent, (QStringList {"CAPA\r\n", "USER anna\r\n"}));
        QVERIFY(!rig.view.LogText().contains("WARNUNG"));
        ListOneMessage(rig);
        QCOMPARE(rig.view.statusText, QStringLiteral(" Konto komplett eingelesen"));
    }

    // Every way the upgrade can fail ends the session before USER.
    void failedUpgradesSendNothingOfTheAccount_data()
    {
        QTest::addColumn<int>("security");
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<QString>("message");
        // Three causes, each with its own wording; every row must end with one message naming its
        // cause.
        const QString missing = QStringLiteral("bietet keine verschlüsselte Verbindung (STARTTLS) an");
        const QString refused = QStringLiteral("hat die verschlüsselte Verbindung (STLS) abgelehnt");
        const QString injected = QStringLiteral("kam unverschlüsselter Text");
        const auto startTls = int(ConnectionSecurity::StartTls);
        QTest::newRow("STARTTLS, no STLS offered")
            << startTls << QList<QByteArray> {CapaWithoutStls} << missing;
        QTest::newRow("STARTTLS, CAPA refused") << startTls << QList<QByteArray> {"-ERR what?\r\n"} << missing;
        QTest::newRow("STLS answered -ERR") << int(ConnectionSecurity::Automatic)
                                            << QList<QByteArray> {CapaWithStls, "-ERR not now\r\n"} << refused;
        // "+OK injected" arrives in the same read as the STLS answer, before any handshake could
        // protect it.
        QTest::newRow("text after +OK in the same piece")
            << startTls << QList<QByteArray> {CapaWithStls, "+OK Begin TLS\r\n+OK injected\r\n"} << injected;
        // Even an unfinished line after the +OK counts as injected text.
        QTest::newRow("unfinished line after +OK")
            << startTls << QList<QByteArray> {CapaWithStls, "+OK Begin TLS\r\n+OK inj"} << injected;
        // Text arriving in a separate read while the handshake is pending is refused too.
        QTest::newRow("text during the handshake")
            << startTls << QList<QByteArray> {CapaWithStls, "+OK Begin TLS\r\n", "+OK injected\r\n"} << injected;
    }
    void failedUpgradesSendNothingOfTheAccount()
    {
        QFETCH(int, security);
        QFETCH(QList<QByteArray>, replies);
        QFETCH(QString, message);
        EngineRig rig {ConnectionSecurity(security)};
        rig.session.StartSession();
        rig.Server("+OK ready\r\n");
        for (const QByteArray& reply : replies)
            rig.Server(reply);
        QTRY_COMPARE(rig.view.messages.size(), 1);
        const QString text = rig.view.messages.first().text;
        QVERIFY2(text.contains(message), qPrintable(text));
        // Every failure message also says that mailbox name and password were not sent.
        QVERIFY(text.contains("Postfachname und Passwort wurden nicht gesendet"));
        for (const QString& sent : rig.transport.sent)
            QVERIFY(!sent.startsWith("USER") && !sent.startsWith("PASS"));
        // The connection is closed, the status shows the abort and logging in is possible again.
        QVERIFY(!rig.transport.connected);
        QCOMPARE(rig.view.statusText, QStringLiteral(" Abbruch wegen Fehler"));
        QVERIFY(rig.view.loginEnabled);
        // Nothing that came after is handled.
        rig.Server("+OK\r\n");
        QCOMPARE(rig.view.messages.size(), 1);
        QVERIFY(!rig.transport.sent.contains("USER anna\r\n"));
    }

    void silentHandshakeTimesOut()
    {
        EngineRig rig(ConnectionSecurity::StartTls);
        rig.session.StartSession();
        rig.Server("+OK ready\r\n");
        rig.Server(CapaWithStls);
        // The handshake is never finished, so the watchdog ends the session with a message.
        rig.Server("+OK Begin TLS\r\n");
        QTRY_COMPARE(rig.view.messages.size(), 1);
        QCOMPARE(rig.view.messages.first().text,
                 QStringLiteral("Keine Antwort seit 120 sec. Die Verbindung wird daher abgebrochen."));
    }

    void rejectedCertificateAsksToTrustIt_data()
    {
        QTest::addColumn<bool>("trust");
        QTest::addColumn<bool>("storable");
        QTest::newRow("Ja pins it") << true << true;
        QTest::newRow("Nein keeps nothing") << false << true;
        QTest::newRow("Ja, settings not writable") << true << false;
    }
    void rejectedCertificateAsksToTrustIt()
    {
        QFETCH(bool, trust);
        QFETCH(bool, storable);
        EngineRig rig(ConnectionSecurity::Implicit, 995);
        // A settings store that cannot be written makes a Yes produce a second message about the
        // failed save.
        rig.trust.writable = storable;
        rig.view.answers.push_back(trust ? MessageAnswer::Yes : MessageAnswer::No);
        rig.session.StartSession();
        QVERIFY(rig.transport.pinned.isEmpty());
        // 32 bytes of 0xAB, hex-encoded; the question shows them as 32 upper-case pairs joined by
        // colons.
        const QByteArray fingerprint = QByteArray(32, '\xab').toHex();
        emit rig.transport.CertificateRejected(QStringLiteral("Das Zertifikat ist selbst signiert."), fingerprint);

        QTRY_COMPARE(rig.view.messages.size(), storable ? 1 : 2);
        const MessageRequest& question = rig.view.messages.first();
        QCOMPARE(question.buttons, MessageButtons::YesNo);
        // The question defaults to No, so pressing Enter does not trust the certificate.
        QCOMPARE(question.defaultAnswer, MessageAnswer::No);
        QVERIFY(question.text.contains("„pop.example.org“ (Port 995)"));
        QVERIFY(question.text.contains("Das Zertifikat ist selbst signiert."));
        QVERIFY(question.text.contains("AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB:AB"));
        QCOMPARE(rig.view.statusText, QStringLiteral(" Abbruch wegen Fehler"));
        QVERIFY(rig.view.loginEnabled);
        // The session stops at the rejected certificate; nothing is sent to the server.
        QVERIFY(rig.transport.sent.isEmpty());

        if (!storable)
            QVERIFY(rig.view.messages.last().text.startsWith("Die Einstellungen konnten nicht gespeichert werden"));
        // A pin is stored only when the user says Yes and the store is writable.
        const QByteArray pinned = trust && storable ? fingerprint : QByteArray();
        QCOMPARE(rig.trust.pins.value("pop.example.org:995"), pinned);
        // The pin takes effect only in a later session, which hands it to the transport at connect
        // time.
        rig.session.StartSession(); // the next session hands the pin to the connection
        QCOMPARE(rig.transport.pinned, pinned);
    }

    // A certificate other than the trusted one gets a warning of its own
    // that names both; Enter keeps the trusted one.
    void changedCertificateIsNoFirstContact_data()
    {
        QTest::addColumn<bool>("explicitYes");
        QTest::newRow("Enter") << false;
        QTest::newRow("Ja") << true;
    }
    void changedCertificateIsNoFirstContact()
    {
        QFETCH(bool, explicitYes);
        EngineRig rig(ConnectionSecurity::Implicit, 995);
        // Two different hex-encoded fingerprints: the one trusted before and the one the server
        // now shows.
        const QByteArray trusted = QByteArray(32, '\x11').toHex();
        const QByteArray changed = QByteArray(32, '\x22').toHex();
        rig.trust.PinCertificate(QStringLiteral("pop.example.org"), 995, trusted);
        // With no Yes queued, the question is answered by Enter, which takes the default No and
        // keeps the old pin.
        rig.view.pressEnter = true;
        if (explicitYes)
            rig.view.answers.push_back(MessageAnswer::Yes);
        rig.session.StartSession();
        // The trusted pin is handed to the connection at start.
        QCOMPARE(rig.transport.pinned, trusted);
        emit rig.transport.CertificateRejected(QStringLiteral("Das Zertifikat ist selbst signiert."), changed);

        QTRY_COMPARE(rig.view.messages.size(), 1);
        const MessageRequest& warning = rig.view.messages.first();
        QCOMPARE(warning.defaultAnswer, MessageAnswer::No);
        QVERIFY(warning.text.startsWith("WARNUNG: Das Zertifikat des POP3-Servers „pop.example.org“ (Port 995) hat "
                                        "sich geändert, seit Sie ihm vertraut haben."));
        // Both fingerprints are shown under their own headings, formatted as colon-separated
        // pairs.
        QVERIFY(warning.text.contains("Bisher vertrautes Zertifikat (SHA-256):\n11:11:11:"));
        QVERIFY(warning.text.contains("Neues Zertifikat (SHA-256):\n22:22:22:"));
        QVERIFY(rig.transport.sent.isEmpty());
        // Only an explicit Yes replaces the old pin with the new one.
        QCOMPARE(rig.trust.pins.value("pop.example.org:995"), explicitYes ? changed : trusted);
    }

    // What one session learns about a server holds, in the settings store,
    // for every spelling of its name or address and for every name that
    // leads to the address it was reached at.
    void knownToEncryptUnderEverySpelling_data()
    {
        QTest::addColumn<QString>("host");
        // An empty peer gives a null QHostAddress, so only the name's spelling can link the two
        // sessions.
        QTest::addColumn<QString>("peer"); // empty: the transport names no address
        QTest::addColumn<bool>("refused");
        // Case and a trailing dot do not make a different server.
        QTest::newRow("name in upper case with a trailing dot") << "POP.Example.ORG." << "" << true;
        // Leading zeros spell the same address, 192.0.2.1.
        QTest::newRow("address spelt with leading zeros") << "192.000.002.001" << "" << true;
        QTest::newRow("another name for the address") << "mail.example.org" << "192.0.2.1" << true;
        // An IPv4-mapped IPv6 peer counts as the IPv4 address 192.0.2.1.
        QTest::newRow("address reached through IPv6") << "mail.example.org" << "::ffff:192.0.2.1" << true;
        // A different name at a different address learns nothing from the first session.
        QTest::newRow("another server") << "pop.example.net" << "192.0.2.2" << false;
    }
    void knownToEncryptUnderEverySpelling()
    {
        QFETCH(QString, host);
        QFETCH(QString, peer);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        // A settings-backed trust store replaces the rig's in-memory one, so what is learned is
        // stored in the settings file in the temporary folder.
        AppSettings settings(dir.filePath(QStringLiteral("settings.ini")));
        ServerTrustSettings trust(settings);
        EngineRig rig(ConnectionSecurity::Automatic);
        rig.session.SetServerTrust(&trust);

        // STLS offered by pop.example.org at 192.0.2.1, then refused.
        rig.transport.peer = QHostAddress(QStringLiteral("192.0.2.1"));
        rig.session.StartSession();
        rig.Server("+OK ready\r\n");
        rig.Server(CapaWithStls);
        // STLS was offered, then refused; offering it is what marks this server as one that
        // encrypts.
        rig.Server("-ERR not now\r\n");
        QTRY_COMPARE(rig.view.messages.size(), 1);

        rig.view.messages.clear();
        rig.transport.sent.clear();
        // The second session changes name and peer but otherwise runs the same way.
        rig.transport.peer = QHostAddress(peer);
        rig.session.Account().ServerName = host;
        rig.session.StartSession();
        rig.Server("+OK ready\r\n");
        rig.Server(CapaWithoutStls);
        QTRY_COMPARE(rig.view.messages.size(), 1);
        // A server known to encrypt that now offers no STLS gets an Ok-only message; an unknown
        // one gets the Yes/No clear-text question.
        QCOMPARE(rig.view.messages.first().text.contains("bietet keine verschlüsselte Verbindung mehr an"), refused);
        QCOMPARE(rig.view.messages.first().buttons, refused ? MessageButtons::Ok : MessageButtons::YesNo);
        // Either way only CAPA is sent; no account data goes out.
        QCOMPARE(rig.transport.sent, QStringList {"CAPA\r\n"});
    }

    // A certificate trusted for the address tells a changed certificate from
    // a first contact under any name, but the connection is not told to
    // accept it for a name it was not trusted for.
    void certificateTrustedForTheAddress_data()
    {
        QTest::addColumn<QByteArray>("shown");
        QTest::addColumn<QString>("opening");
        const QByteArray trusted = QByteArray(32, '\x11').toHex();
        QTest::newRow("the trusted one") << trusted << "Das Zertifikat des POP3-Servers „pop.example.org“ (Port 995) "
                                                       "wurde nicht anerkannt";
        QTest::newRow("another one") << QByteArray(32, '\x22').toHex()
                                     << "WARNUNG: Das Zertifikat des POP3-Servers „pop.example.org“ (Port 995) hat "
                                        "sich geändert";
    }
    void certificateTrustedForTheAddress()
    {
        QFETCH(QByteArray, shown);
        QFETCH(QString, opening);
        EngineRig rig(ConnectionSecurity::Implicit, 995);
        // The pin is stored under the address, not under the name the account uses.
        rig.trust.PinCertificate(QStringLiteral("192.0.2.1"), 995, QByteArray(32, '\x11').toHex());
        rig.session.StartSession();
        // Started under the name, the connection gets no pin, since none is trusted for that name.
        QCOMPARE(rig.transport.pinned, QByteArray());
        // The peer is set after the start, just before the rejection, so the address is learned
        // from the connection.
        rig.transport.peer = QHostAddress(QStringLiteral("192.0.2.1"));
        emit rig.transport.CertificateRejected(QStringLiteral("Das Zertifikat ist selbst signiert."), shown);
        QTRY_COMPARE(rig.view.messages.size(), 1);
        const QString text = rig.view.messages.first().text;
        // The trusted fingerprint gives the first-contact text; any other gives the
        // changed-certificate warning.
        QVERIFY2(text.startsWith(opening), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(SecureSessionTest)
#include "tst_secure_session.moc"
