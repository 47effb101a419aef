// The whole program against each real server of the tests with TLS:
// certificates made by the test, TLS from the first byte and after STLS, and
// the user's choice to trust one certificate for one server and port.
#include "Pop3ServerFixture.h"
#include "RecordingTcpTransport.h"
#include "TestCertificates.h"
#include "WindowRig.h"
#include "session/CertificateCheck.h"
#include "settings/ServerTrustSettings.h"
#include "ui/LogView.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTest>

namespace {

// Status text shown when the account has been read completely; Settled compares Status() with it
// exactly, so changed wording would leave every wait running into its 20-second timeout.
const QString Complete = QStringLiteral(" Konto komplett eingelesen");
// Number of generated messages; tests expect this many table rows, and this many sequences still
// on the server.
constexpr int Messages = 5;

// A WindowRig on a RecordingTcpTransport, so tests can check every line sent and how many went out
// before encryption.
struct TlsRig : WindowRig {
    TlsRig()
        : WindowRig(std::make_unique<RecordingTcpTransport>())
    {
    }
    // The downcast relies on the constructor having handed a RecordingTcpTransport to the
    // application.
    RecordingTcpTransport& Connection() { return static_cast<RecordingTcpTransport&>(app.Connection()); }
    void Start(quint16 port, ConnectionSecurity security, const Pop3ServerFixture& server)
    {
        // Always connects to loopback with the fixture's user and password; only the port and the
        // security mode vary.
        WindowRig::Start(QStringLiteral("127.0.0.1"), port, server.User(), server.Password(), security);
    }
    // Reads the whole text of the window's LogView found under the object name "T".
    QString LogText() { return app.Window().findChild<LogView*>(QStringLiteral("T"))->Store().Text(); }
    // True once the account was read completely or any message box was raised, so both success and
    // a prompt end the wait, and each test then tells the two apart.
    bool Settled() { return Status() == Complete || !messages.isEmpty(); }
};

} // namespace

class RealServersTlsTest : public QObject
{
    Q_OBJECT

    TestCertificates certificates_;

private slots:
    void initTestCase()
    {
        // QFAIL makes the whole run fail here rather than letting the TLS cases look skipped.
        if (!QSslSocket::supportsSsl())
            QFAIL("Qt has no TLS backend");
        // The certificates are created once and used by every test function; the failure text
        // comes from ErrorText.
        QVERIFY2(certificates_.Create(), qPrintable(certificates_.ErrorText()));
    }

    void listsOverTls_data()
    {
        // Three rows per server: implicit TLS on the TLS port, and STARTTLS and Automatic on the
        // plain port; implicit chooses the port and the lines expected in the clear.
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("security");
        QTest::addColumn<bool>("implicit");
        for (const QString& server : Pop3ServerNames()) {
            QTest::addRow("%s SSL/TLS", qPrintable(server)) << server << int(ConnectionSecurity::Implicit) << true;
            QTest::addRow("%s STARTTLS", qPrintable(server)) << server << int(ConnectionSecurity::StartTls) << false;
            // Automatic is expected to act like STARTTLS here, upgrading with STLS on the plain
            // port.
            QTest::addRow("%s Automatisch", qPrintable(server)) << server << int(ConnectionSecurity::Automatic) << false;
        }
    }
    void listsOverTls()
    {
        QFETCH(QString, server);
        QFETCH(int, security);
        QFETCH(bool, implicit);
        const auto pop3 = MakePop3Server(server);
        // Servers that cannot run here are skipped with the fixture's reason.
        if (!pop3->WhyUnavailable().isEmpty())
            QSKIP(qPrintable(pop3->WhyUnavailable()));
        // The test CA stands in for the system's trusted authorities.
        const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
        // With the test CA added to the process-wide default configuration, the CA-signed server
        // certificate verifies without any prompt or warning.
        QSslConfiguration trusting = original;
        trusting.addCaCertificates(certificates_.CaFile());
        QSslConfiguration::setDefaultConfiguration(trusting);

        pop3->UseTls(certificates_.SignedFile(), certificates_.SignedKey());
        QVERIFY2(pop3->Start(GenerateMessages(Messages)), qPrintable(pop3->ErrorText()));
        TlsRig rig;
        rig.Start(implicit ? pop3->TlsPort() : pop3->Port(), ConnectionSecurity(security), *pop3);
        QTRY_VERIFY_WITH_TIMEOUT(rig.Settled(), 20000);
        // The default configuration is restored once the wait is over.
        QSslConfiguration::setDefaultConfiguration(original);

        // No message box of any kind is expected.
        QCOMPARE(rig.MessageTexts(), QStringList());
        QCOMPARE(rig.app.Table().NumberOfRows(), Messages);
        const QString log = rig.LogText();
        // Only the prefix "TLSv1." is checked, so any TLS 1.x version the backend negotiates
        // passes.
        QVERIFY(log.contains(QStringLiteral("[ Verbindung ist verschlüsselt (TLSv1.")));
        QVERIFY(!log.contains(QStringLiteral("WARNUNG")));
        // CAPA over TLS in any case, and before STLS once more in the clear.
        const RecordingTcpTransport& transport = rig.Connection();
        // linesInClear counts the lines sent before encryption began: none for implicit TLS,
        // otherwise CAPA followed by STLS.
        const QStringList clear = implicit ? QStringList() : QStringList {"CAPA\r\n", "STLS\r\n"};
        QVERIFY(transport.linesInClear >= 0);
        QCOMPARE(transport.sent.first(transport.linesInClear), clear);
        // The first two lines after the handshake are CAPA again and then USER.
        QCOMPARE(transport.sent.mid(transport.linesInClear, 2),
                 (QStringList {"CAPA\r\n", "USER " + pop3->User() + "\r\n"}));
        // Listing deletes nothing: the server still holds every generated message.
        QCOMPARE(pop3->RemainingSequences().size(), Messages);
    }

    // Trust on the user's word: Yes pins exactly the certificate shown.
    void untrustedCertificateIsPinnedOnYes_data()
    {
        QTest::addColumn<QString>("server");
        // One row per server.
        for (const QString& name : Pop3ServerNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void untrustedCertificateIsPinnedOnYes()
    {
        QFETCH(QString, server);
        const auto pop3 = MakePop3Server(server);
        if (!pop3->WhyUnavailable().isEmpty())
            QSKIP(qPrintable(pop3->WhyUnavailable()));
        // Certificate 1 is self-signed and chains to no CA in the default configuration, so the
        // user must be asked.
        pop3->UseTls(certificates_.SelfSignedFile(1), certificates_.SelfSignedKey(1));
        QVERIFY2(pop3->Start(GenerateMessages(Messages)), qPrintable(pop3->ErrorText()));
        // The pin is stored per host and TLS port; it is removed first so that a pin left over
        // from an earlier run cannot skip the question.
        const QString pinKey = ServerTrustSettings::CertificateKey(QStringLiteral("127.0.0.1"), pop3->TlsPort());

        TlsRig rig;
        rig.app.Settings().RemoveAppSetting(pinKey);
        // The first message box is answered with Yes.
        rig.answers.push_back(MessageAnswer::Yes);
        rig.Start(pop3->TlsPort(), ConnectionSecurity::Implicit, *pop3);
        QTRY_VERIFY_WITH_TIMEOUT(rig.Settled(), 20000);
        QCOMPARE(rig.messages.size(), 1);
        QCOMPARE(rig.messages.first().buttons, MessageButtons::YesNo);
        QVERIFY(rig.messages.first().text.contains(QStringLiteral("Das Zertifikat ist selbst signiert.")));
        // The question comes before any POP3 command, so the transport has recorded no line.
        QCOMPARE(rig.Connection().sent, QStringList());
        const QString pin = rig.app.Settings().GetAppSetting(pinKey, QString());
        // 64 hex digits, which is the length of a SHA-256 digest of 32 bytes.
        QCOMPARE(pin.size(), 64);
        // The dialog shows the fingerprint as uppercase pairs joined by colons; a pin starting
        // "ab3f" must appear as "AB:3F".
        QVERIFY(rig.messages.first().text.contains(pin.left(2).toUpper() + QLatin1Char(':') + pin.mid(2, 2).toUpper()));

        // The next session accepts it.
        rig.messages.clear();
        // With the pin stored, the same rig reads all messages without asking.
        rig.Start(pop3->TlsPort(), ConnectionSecurity::Implicit, *pop3);
        QTRY_VERIFY_WITH_TIMEOUT(rig.Settled(), 20000);
        QCOMPARE(rig.MessageTexts(), QStringList());
        QCOMPARE(rig.app.Table().NumberOfRows(), Messages);

        // Another certificate on the same server and port is no first
        // contact: a warning that names both, and Enter keeps the trusted one.
        rig.app.Session().CloseConnection();
        pop3->UseTls(certificates_.SelfSignedFile(2), certificates_.SelfSignedKey(2));
        QVERIFY2(pop3->Restart(), qPrintable(pop3->ErrorText()));
        // The message box is answered with its default button, which must be No.
        rig.pressEnter = true;
        rig.messages.clear();
        // Only lines sent by the new session are compared below.
        const qsizetype sentBefore = rig.Connection().sent.size();
        rig.Start(pop3->TlsPort(), ConnectionSecurity::Implicit, *pop3);
        QTRY_VERIFY_WITH_TIMEOUT(rig.Settled(), 20000);
        QCOMPARE(rig.messages.size(), 1);
        const MessageRequest& warning = rig.messages.first();
        QCOMPARE(warning.buttons, MessageButtons::YesNo);
        QCOMPARE(warning.defaultAnswer, MessageAnswer::No);
        QVERIFY(warning.text.contains(QStringLiteral("hat sich geändert, seit Sie ihm vertraut haben")));
        QVERIFY(warning.text.contains(QStringLiteral("Bisher vertrautes Zertifikat (SHA-256):\n")
                                      + FormatFingerprint(pin.toLatin1())));
        // value(0) gives a null certificate if the file cannot be read, which the next check
        // catches.
        QSslCertificate second = QSslCertificate::fromPath(certificates_.SelfSignedFile(2)).value(0);
        QVERIFY(!second.isNull());
        QVERIFY(warning.text.contains(QStringLiteral("Neues Zertifikat (SHA-256):\n")
                                      + FormatFingerprint(CertificateFingerprint(second))));
        // Declining sends nothing, ends with the error status, and leaves the stored pin
        // unchanged.
        QCOMPARE(rig.Connection().sent.mid(sentBefore), QStringList());
        QCOMPARE(rig.Status(), QStringLiteral(" Abbruch wegen Fehler"));
        QCOMPARE(rig.app.Settings().GetAppSetting(pinKey, QString()), pin);
        // The pin is removed so it cannot affect the next row or a later run.
        rig.app.Settings().RemoveAppSetting(pinKey);
    }
};

QTEST_MAIN(RealServersTlsTest)
#include "tst_real_servers_tls.moc"
