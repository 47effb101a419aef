// Logging on by SASL (AUTH, RFC 5034) in memory: which mechanism is chosen
// from CAPA, the 255-octet rule, "+ " continuations and errors, and that no
// password, token or response ever reaches the log or a box.
#include "EngineRig.h"
#include "FailureValues.h"
#include "session/SaslResponses.h"
#include "session/SessionMessages.h"

#include <QTest>

namespace {

// Used in every SASL row and searched for afterwards to prove it never reaches the log or a box.
const QString Token = QStringLiteral("ya29.token-for-anna");
// 1200 characters make the base64 OAUTHBEARER response far longer than 255 octets, which forces
// the two-line form.
const QString LongToken = QString(1200, QLatin1Char('t'));

// Starts the session at once with clear text already allowed for this logon method on port 110, so
// no consent question interrupts the logon; an empty mechanism leaves the choice to the engine.
struct SaslRig : EngineRig {
    explicit SaslRig(LogonMethod logon, const QString& token = Token, const QString& mechanism = {})
        : EngineRig(ConnectionSecurity::Automatic)
    {
        session.Account().Logon = logon;
        session.Account().AccessToken = token;
        session.Account().SaslMechanism = mechanism;
        trust.AllowClearText(QStringLiteral("pop.example.org"), 110, logon);
        session.StartSession();
    }
    // Greeting and CAPA; the logon then begins.
    void Capa(const QByteArray& capabilities)
    {
        Server("+OK ready\r\n");
        transport.sent.clear();
        Server("+OK\r\n" + capabilities + ".\r\n");
    }
    // Joins the log and every message text, then reports true as soon as any one secret occurs as
    // a substring.
    bool SecretsShown(const QStringList& secrets) const
    {
        QString shown = view.LogText();
        for (const auto& message : view.messages)
            shown += message.text;
        for (const QString& secret : secrets) {
            if (shown.contains(secret))
                return true;
        }
        return false;
    }
};

QByteArray Line(const QByteArray& text)
{
    return text + "\r\n";
}

} // namespace

class SaslLogonTest : public QObject
{
    Q_OBJECT

private slots:
    // The mechanism follows the account and what CAPA offers; the initial
    // response goes on the AUTH line only within 255 octets.
    void mechanismAndForm_data()
    {
        // The logon method is stored as int because the data column needs a registered type.
        QTest::addColumn<int>("logon");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("capabilities");
        QTest::addColumn<QStringList>("sent"); // until the logon is accepted
        QTest::addColumn<QString>("mechanism"); // the provider's
        // "Geheim 1" is the password the rig's account sends, as the USER/PASS rows show.
        const QByteArray plain = PlainResponse(QStringLiteral("anna"), QStringLiteral("Geheim 1"));
        const QByteArray bearer = OAuthBearerResponse(QStringLiteral("anna"), QStringLiteral("pop.example.org"), 110, Token);
        const QByteArray xoauth = XOAuth2Response(QStringLiteral("anna"), Token);
        const QByteArray longBearer = OAuthBearerResponse(QStringLiteral("anna"), QStringLiteral("pop.example.org"), 110,
                                                          LongToken);
        const auto password = int(LogonMethod::Password);
        const auto oauth2 = int(LogonMethod::OAuth2);
        // With a password, USER in CAPA keeps USER and PASS even when SASL PLAIN is offered too.
        QTest::newRow("password, USER offered: USER and PASS as always")
            << password << Token << QByteArray("USER\r\nSASL PLAIN\r\n")
            << QStringList {"USER anna\r\n", "PASS Geheim 1\r\n"} << QString();
        // Without USER, PLAIN is used with its response on the AUTH line.
        QTest::newRow("password, no USER but SASL PLAIN")
            << password << Token << QByteArray("SASL PLAIN LOGIN\r\n") << QStringList {"AUTH PLAIN " + plain + "\r\n"} << QString();
        // With neither USER nor PLAIN, USER and PASS are still tried; XOAUTH2 is not used for a
        // password.
        QTest::newRow("password, neither: USER and PASS are tried")
            << password << Token << QByteArray("SASL XOAUTH2\r\n") << QStringList {"USER anna\r\n", "PASS Geheim 1\r\n"} << QString();
        // With a token and both mechanisms offered, OAUTHBEARER wins even though XOAUTH2 is listed
        // first.
        QTest::newRow("token, both offered: OAUTHBEARER")
            << oauth2 << Token << QByteArray("USER\r\nSASL XOAUTH2 OAUTHBEARER\r\n")
            << QStringList {"AUTH OAUTHBEARER " + bearer + "\r\n"} << QString();
        // The mechanism names in CAPA are matched without regard to case.
        QTest::newRow("token, XOAUTH2 only (lower case)")
            << oauth2 << Token << QByteArray("sasl xoauth2\r\n") << QStringList {"AUTH XOAUTH2 " + xoauth + "\r\n"} << QString();
        // The AUTH line goes without a response, and the response follows on its own line after
        // the server's "+ ".
        QTest::newRow("long token: two lines")
            << oauth2 << LongToken << QByteArray("SASL OAUTHBEARER\r\n")
            << QStringList {"AUTH OAUTHBEARER\r\n", longBearer + "\r\n"} << QString();
        // A provider's mechanism is used when CAPA offers it; otherwise the engine falls back to
        // the other one.
        QTest::newRow("provider's XOAUTH2, both offered")
            << oauth2 << Token << QByteArray("SASL OAUTHBEARER XOAUTH2\r\n")
            << QStringList {"AUTH XOAUTH2 " + xoauth + "\r\n"} << QStringLiteral("XOAUTH2");
        QTest::newRow("provider's XOAUTH2 not offered: OAUTHBEARER")
            << oauth2 << Token << QByteArray("SASL OAUTHBEARER\r\n")
            << QStringList {"AUTH OAUTHBEARER " + bearer + "\r\n"} << QStringLiteral("XOAUTH2");
        QTest::newRow("provider's OAUTHBEARER not offered: XOAUTH2")
            << oauth2 << Token << QByteArray("SASL XOAUTH2\r\n") << QStringList {"AUTH XOAUTH2 " + xoauth + "\r\n"}
            << QStringLiteral("OAUTHBEARER");
    }
    void mechanismAndForm()
    {
        QFETCH(int, logon);
        QFETCH(QString, token);
        QFETCH(QByteArray, capabilities);
        QFETCH(QStringList, sent);
        QFETCH(QString, mechanism);
        SaslRig rig(LogonMethod(logon), token, mechanism);
        rig.Capa(capabilities);
        // Two-line exchanges are driven step by step: only the first line may go out until the
        // server answers with "+ " (for AUTH) or "+OK" (for USER).
        if (sent.size() == 2) {
            QCOMPARE(rig.transport.sent, QStringList {sent.first()});
            rig.Server(sent.first().startsWith(QLatin1String("AUTH")) ? "+ \r\n" : "+OK\r\n");
        }
        QCOMPARE(rig.transport.sent, sent);
        rig.Server("+OK Logged in.\r\n");
        // Once the logon is accepted, the listing starts with LIST 1.
        QCOMPARE(rig.transport.sent.last(), QStringLiteral("LIST 1\r\n")); // the listing begins
        // The size includes the CRLF, so an AUTH line with its response stays within 255 octets in
        // total.
        for (const QString& line : sent)
            QVERIFY(line.size() <= 255 || !line.startsWith(QLatin1String("AUTH")));
        // Forty characters of the long token are enough to catch any part of it that was logged.
        QVERIFY(!rig.SecretsShown({QStringLiteral("Geheim"), Token, LongToken.left(40)}));
        if (sent.first().startsWith(QLatin1String("AUTH"))) {
            // section(' ', 0, 1) keeps the first two words, e.g. "AUTH OAUTHBEARER"; trimmed()
            // removes the CRLF of a bare two-word line, so the log shows the mechanism but never
            // the response.
            const QString shown = QStringLiteral("--> SEND(1006): ") + sent.first().section(QLatin1Char(' '), 0, 1).trimmed();
            QVERIFY2(rig.view.LogText().contains(shown), qPrintable(rig.view.LogText()));
        }
    }

    // A "+ " after the response carries the server's error: answered as the
    // mechanism requires, then the "-ERR" is reported with the server's words.
    void errorContinuation_data()
    {
        QTest::addColumn<QByteArray>("capabilities");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("mechanism");
        // The two mechanisms answer an error challenge differently; each expected line is the
        // whole line sent.
        QTest::newRow("OAUTHBEARER") << QByteArray("SASL OAUTHBEARER\r\n") << "AQ==\r\n" << "OAUTHBEARER";
        QTest::newRow("XOAUTH2") << QByteArray("SASL XOAUTH2\r\n") << "\r\n" << "XOAUTH2";
    }
    void errorContinuation()
    {
        QFETCH(QByteArray, capabilities);
        QFETCH(QString, answer);
        QFETCH(QString, mechanism);
        SaslRig rig(LogonMethod::OAuth2);
        rig.Capa(capabilities);
        // The challenge carries base64 JSON; the engine must reply to it before the server sends
        // its final -ERR.
        rig.Server("+ " + QByteArray(R"({"status":"401","schemes":"bearer"})").toBase64() + "\r\n");
        QCOMPARE(rig.transport.sent.last(), answer);
        rig.Server("-ERR [AUTH] Authentication failed.\r\n");
        QTRY_COMPARE(rig.view.failures.size(), 1);
        const SessionFailure failure = rig.view.failures.first();
        QCOMPARE(failure.kind, SessionFailure::Kind::AuthRefused);
        QCOMPARE(failure.detail, mechanism);
        // The decoded JSON is appended in parentheses to the server's -ERR text.
        QCOMPARE(failure.serverWords,
                 QStringLiteral(R"(-ERR [AUTH] Authentication failed. ({"status":"401","schemes":"bearer"}))"));
        // No QUIT is sent after the refusal.
        QVERIFY(!rig.transport.sent.contains(QStringLiteral("QUIT\r\n")));
        QVERIFY(!rig.SecretsShown({Token}));
    }

    // A token but no mechanism for it: nothing is sent after CAPA, and the
    // question about clear text is not even asked.
    void noMechanismForTheToken()
    {
        SaslRig rig(LogonMethod::OAuth2);
        // With the token's clear-text consent removed, a question would be due if a mechanism
        // existed; CAPA offers none for tokens, so the failure comes first.
        rig.trust.clearTextForTokens.clear();
        rig.Capa("USER\r\nSASL PLAIN\r\n");
        QVERIFY(rig.transport.sent.isEmpty());
        QTRY_COMPARE(rig.view.failures,
                     (QList<SessionFailure> {{.kind = SessionFailure::Kind::NoOAuth2Logon, .server = "pop.example.org"}}));
        QCOMPARE(rig.view.messages.size(), 1); // no question before it
        // The connection is closed as part of the failure.
        QVERIFY(!rig.transport.IsConnected());
    }

    // A "Ja" to a password in the clear is no "Ja" to a token, which opens
    // the mailbox by itself: the token logon asks again, in words for a
    // token, and sends nothing until the user agrees; a "Ja" is then kept
    // for the token beside the password's.
    void passwordConsentLetsNoTokenGoInClear_data()
    {
        QTest::addColumn<bool>("agreed");
        QTest::newRow("Nein") << false;
        QTest::newRow("Ja") << true;
    }
    void passwordConsentLetsNoTokenGoInClear()
    {
        QFETCH(bool, agreed);
        EngineRig rig(ConnectionSecurity::Automatic);
        rig.session.Account().Logon = LogonMethod::OAuth2;
        rig.session.Account().AccessToken = Token;
        // Only the password's consent is stored beforehand, so the token still needs a question of
        // its own.
        rig.trust.AllowClearText(QStringLiteral("pop.example.org"), 110, LogonMethod::Password);
        rig.view.answers.push_back(agreed ? MessageAnswer::Yes : MessageAnswer::No);
        rig.session.StartSession();
        rig.Server("+OK ready\r\n");
        rig.transport.sent.clear();
        rig.Server("+OK\r\nUSER\r\nSASL OAUTHBEARER\r\n.\r\n");
        // Nothing is sent while the question is open; the answer arrives later from the script.
        QVERIFY(rig.transport.sent.isEmpty()); // not before the answer
        QTRY_VERIFY(!rig.view.messages.isEmpty());
        const QString question = rig.view.messages.first().text;
        // The question text is the one built for OAuth2, not the password's.
        QCOMPARE(question, ClearTextQuestion(QStringLiteral("pop.example.org"), 110, LogonMethod::OAuth2));
        QVERIFY(question.contains(QStringLiteral("Zugangsschlüssel (OAuth2) unverschlüsselt übertragen")));
        QVERIFY(!question.contains(QStringLiteral("Passwort")));
        if (agreed) {
            QTRY_COMPARE(rig.transport.sent.size(), 1);
            QVERIFY(rig.transport.sent.first().startsWith(QStringLiteral("AUTH OAUTHBEARER ")));
            QVERIFY(rig.view.LogText().contains(QStringLiteral("Postfachname und Zugangsschlüssel werden "
                                                               "unverschlüsselt übertragen")));
        } else {
            QTRY_VERIFY(rig.view.LogText().contains(QStringLiteral("Postfachname und Zugangsschlüssel wurden "
                                                                   "nicht gesendet")));
            QVERIFY(rig.transport.sent.isEmpty());
        }
        QVERIFY(!rig.view.LogText().contains(QStringLiteral("Passwort")));
        // A Yes is stored for OAuth2 on this server and port; a No stores nothing, and the
        // password's consent remains either way.
        QCOMPARE(rig.trust.ClearTextAllowed(QStringLiteral("pop.example.org"), 110, LogonMethod::OAuth2), agreed);
        QVERIFY(rig.trust.ClearTextAllowed(QStringLiteral("pop.example.org"), 110, LogonMethod::Password));
        QCOMPARE(rig.view.messages.size(), 1);
        QVERIFY(!rig.view.LogText().contains(Token));
    }

    // "Keine" with a token: CAPA (no account data) names the mechanisms;
    // no STLS, no question.
    void tokenWithoutEncryptionAsksCapaOnly()
    {
        EngineRig rig(ConnectionSecurity::None);
        rig.session.Account().Logon = LogonMethod::OAuth2;
        rig.session.Account().AccessToken = Token;
        rig.session.StartSession();
        rig.Server("+OK ready\r\n");
        // With security set to None and a token, CAPA is still sent, since its reply names the
        // SASL mechanisms.
        QCOMPARE(rig.transport.sent, QStringList {"CAPA\r\n"});
        rig.Server("+OK\r\nSTLS\r\nSASL XOAUTH2\r\n.\r\n");
        // The STLS in the reply is not taken up; the AUTH line follows directly and no question is
        // shown.
        QCOMPARE(rig.transport.sent.size(), 2);
        QVERIFY(rig.transport.sent.last().startsWith(QLatin1String("AUTH XOAUTH2 ")));
        QVERIFY(rig.view.messages.isEmpty());
    }

    // The response payloads, as the mechanisms define them.
    void payloads()
    {
        // PLAIN: an empty authorization identity, then user and password, each preceded by a NUL
        // byte.
        QCOMPARE(QByteArray::fromBase64(PlainResponse(QStringLiteral("anna"), QStringLiteral("pw"))),
                 QByteArray("\0anna\0pw", 8));
        // XOAUTH2: user and bearer token, each field ended by 0x01, with a second 0x01 closing the
        // response.
        QCOMPARE(QByteArray::fromBase64(XOAuth2Response(QStringLiteral("anna@example.org"), QStringLiteral("T"))),
                 QByteArray("user=anna@example.org\x01" "auth=Bearer T\x01\x01"));
        // OAUTHBEARER: in the user name, "," becomes "=2C" and "=" becomes "=3D", so "a,b=c" turns
        // into "a=a=2Cb=3Dc"; host and port follow as separate 0x01-ended fields.
        QCOMPARE(QByteArray::fromBase64(
                     OAuthBearerResponse(QStringLiteral("a,b=c"), QStringLiteral("pop.example.org"), 995, QStringLiteral("T"))),
                 QByteArray("n,a=a=2Cb=3Dc,\x01" "host=pop.example.org\x01" "port=995\x01" "auth=Bearer T\x01\x01"));
    }
};

QTEST_GUILESS_MAIN(SaslLogonTest)
#include "tst_sasl_logon.moc"
