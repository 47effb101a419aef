// The sign-in in the browser against a provider of the test's own on
// 127.0.0.1: PKCE, the one-shot listener and its state, refreshing, and
// where the tokens go (OAuth2Access with a secret store in memory).
#include "FakeOAuth2Server.h"
#include "FakePasswordStore.h"
#include "session/Pop3Session.h"
#include "settings/AccountSettings.h"
#include "signin/BrowserSignIn.h"
#include "signin/OAuth2Access.h"
#include "signin/Pkce.h"
#include "signin/RedirectListener.h"

#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <optional>

namespace {

// Pairs the loopback provider with a browser that follows its redirects, plus a BrowserSignIn
// whose opener goes to that browser, and keeps the last outcome.
struct SignInRig {
    FakeOAuth2Server provider;
    // Declared before signIn, so it is constructed before and destroyed after the sign-in whose
    // opener calls it.
    FollowingBrowser browser;
    BrowserSignIn signIn {[this](const QUrl& url) { browser.Open(url); }};
    // Empty until a Done callback fires; tests reset it before making a second request so Wait
    // does not return on the old result.
    std::optional<TokenOutcome> outcome;

    // The provider is started in the constructor, before any test reads its URLs through
    // Provider().
    SignInRig() { provider.Start(); }
    OAuth2Provider Provider() const
    {
        return {.Name = QStringLiteral("Test"),
                .AuthorizationUrl = provider.AuthorizationUrl(),
                .TokenUrl = provider.TokenUrl(),
                .ClientId = provider.ClientId(),
                .Scope = QStringLiteral("pop offline_access"),
                .Servers = {QStringLiteral("127.0.0.1")}};
    }
    BrowserSignIn::Done Record()
    {
        // Each call of the callback overwrites the previous outcome.
        return [this](const TokenOutcome& result) { outcome = result; };
    }
    // Runs the event loop until an outcome arrives, for at most 10 seconds; returns false on
    // timeout.
    bool Wait() { return QTest::qWaitFor([this] { return outcome.has_value(); }, 10000); }
};

// An address of this machine other than loopback, if it has one.
QHostAddress OtherLocalAddress()
{
    // Returns the first IPv4 address that is not loopback; IPv6 addresses are ignored.
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            return address;
    }
    // A null address tells the caller to skip the test.
    return {};
}

} // namespace

class BrowserSignInTest : public QObject
{
    Q_OBJECT

private slots:
    void pkceValues()
    {
        // RFC 7636, appendix B.
        QCOMPARE(CodeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
                 QByteArray("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
        const QByteArray verifier = NewCodeVerifier();
        QCOMPARE(verifier.size(), 43); // 32 bytes, base64url without padding
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+$")).match(QString::fromLatin1(verifier)).hasMatch());
        // Two fresh verifiers differ, so each call yields a new random value.
        QVERIFY(NewCodeVerifier() != verifier);
    }

    void signInExchangesTheCodeWithTheVerifier()
    {
        SignInRig rig;
        rig.signIn.SignIn(rig.Provider(), rig.Record());
        // The listener exists as soon as SignIn returns, before any redirect arrives, and listens
        // on loopback only.
        QVERIFY(rig.signIn.Listener());
        QCOMPARE(rig.signIn.Listener()->Address(), QHostAddress(QHostAddress::LocalHost));
        QVERIFY(rig.Wait());
        QCOMPARE(rig.provider.faults, QStringList());
        QCOMPARE(rig.outcome->kind, TokenOutcome::Kind::Granted);
        QCOMPARE(rig.outcome->accessToken, rig.provider.issuedAccessTokens.value(0));
        QCOMPARE(rig.outcome->refreshToken, rig.provider.issuedRefreshTokens.value(0));
        // The expiry is more than 3000 seconds from now.
        QVERIFY(rig.outcome->expiresAt > QDateTime::currentDateTimeUtc().addSecs(3000));
        const QUrlQuery asked(rig.provider.lastAuthorizationRequest);
        QCOMPARE(asked.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded), QStringLiteral("pop offline_access"));
        // The authorization request carries no client secret; the PKCE verifier stands in for it.
        QVERIFY(!asked.hasQueryItem(QStringLiteral("client_secret")));
        // QTRY because the browser receives its final page after the outcome has been reported.
        QTRY_COMPARE(rig.browser.finalStatus, 200);
        QVERIFY(rig.browser.finalPage.contains(QStringLiteral("Anmeldung ist erfolgt")));
    }

    // The listener takes exactly one redirect, only on 127.0.0.1, and only
    // with the state this sign-in sent.
    void listenerTakesOneRedirectWithTheRightState_data()
    {
        QTest::addColumn<QString>("key");   // the item of the redirect added or replaced
        QTest::addColumn<QString>("value"); // what it then says
        QTest::addColumn<bool>("replaced"); // else added after the provider's own
        QTest::addColumn<bool>("wrongState");
        QTest::newRow("right state") << QString() << QString() << false << false;
        // Replacing the state with another value is the only row that must be refused.
        QTest::newRow("wrong state") << "state" << "forged" << true << true;
        // A key given twice counts as the first, the one checked.
        QTest::newRow("state twice, another last") << "state" << "forged" << false << false;
        // Of two codes, the first one is used, so an empty second code still gives Granted.
        QTest::newRow("code twice, empty last") << "code" << "" << false << false;
    }
    void listenerTakesOneRedirectWithTheRightState()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, replaced);
        QFETCH(bool, wrongState);
        SignInRig rig;
        if (!key.isEmpty()) {
            // The lambda copies key, value and replaced, since it runs after this scope has ended.
            rig.browser.alterRedirect = [=](const QUrl& url) {
                QUrlQuery query(url);
                // Removing before adding replaces the item; otherwise the added item follows the
                // provider's own, and the provider's one comes first.
                if (replaced)
                    query.removeQueryItem(key);
                query.addQueryItem(key, value);
                QUrl changed = url;
                changed.setQuery(query);
                return changed;
            };
        }
        rig.signIn.SignIn(rig.Provider(), rig.Record());
        QVERIFY(rig.Wait());
        QCOMPARE(rig.outcome->kind, wrongState ? TokenOutcome::Kind::WrongState : TokenOutcome::Kind::Granted);
        // The code is exchanged only when the state matched, and then exactly once.
        QCOMPARE(rig.provider.codeExchanges, wrongState ? 0 : 1);
        if (wrongState) {
            QVERIFY(SignInFailureText(*rig.outcome).contains(QStringLiteral("gehört nicht zu dieser Anmeldung")));
            // The browser is answered with status 400 when the state is wrong.
            QTRY_COMPARE(rig.browser.finalStatus, 400);
        }
        // The same redirect again finds nobody listening.
        QTcpSocket again;
        // The port of the redirect that was used; after its one redirect the listener accepts
        // nothing more, whatever the outcome.
        again.connectToHost(QHostAddress::LocalHost, quint16(rig.browser.redirect.port()));
        QVERIFY(!again.waitForConnected(2000));
    }

    void listenerIsNotReachableOnOtherAddresses()
    {
        RedirectListener listener;
        QVERIFY(listener.Listen());
        QCOMPARE(listener.Address(), QHostAddress(QHostAddress::LocalHost));
        QVERIFY(listener.callback().startsWith(QStringLiteral("http://127.0.0.1:")));
        const QHostAddress other = OtherLocalAddress();
        if (other.isNull())
            QSKIP("this machine has no address but loopback");
        QTcpSocket probe;
        // The same port on a non-loopback address of this machine must refuse the connection,
        // because the listener is bound to 127.0.0.1.
        probe.connectToHost(other, listener.Port());
        QVERIFY(!probe.waitForConnected(2000));
    }

    void signInEndsWithoutRedirect_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("time is up") << false;
        QTest::newRow("cancelled") << true;
    }
    void signInEndsWithoutRedirect()
    {
        QFETCH(bool, cancel);
        SignInRig rig;
        // A separate BrowserSignIn whose opener does nothing; the rig only supplies the provider
        // and the Record callback.
        BrowserSignIn signIn([](const QUrl&) {}); // a browser that never comes back
        // In the cancel case the 60 second timeout cannot end the sign-in first, so only Cancel
        // can; in the other case 200 ms runs out quickly.
        signIn.SetTimeout(cancel ? 60000 : 200);
        signIn.SignIn(rig.Provider(), rig.Record());
        // The port is read while the sign-in is still running, so that it can be probed after it
        // has ended.
        const quint16 port = signIn.Listener()->Port();
        if (cancel)
            signIn.Cancel();
        QVERIFY(rig.Wait());
        QCOMPARE(rig.outcome->kind, cancel ? TokenOutcome::Kind::Cancelled : TokenOutcome::Kind::TimedOut);
        QVERIFY(!signIn.Busy());
        QTcpSocket late;
        late.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(!late.waitForConnected(2000));
    }

    void declinedSignIn()
    {
        SignInRig rig;
        // The browser is handed a redirect that reports the authorization as refused, and the
        // detail names access_denied.
        rig.browser.alterRedirect = DeclinedRedirect;
        rig.signIn.SignIn(rig.Provider(), rig.Record());
        QVERIFY(rig.Wait());
        QCOMPARE(rig.outcome->kind, TokenOutcome::Kind::AuthorizationRefused);
        QVERIFY(rig.outcome->detail.contains(QStringLiteral("access_denied")));
        // A refused authorization never reaches the code exchange.
        QCOMPARE(rig.provider.codeExchanges, 0);
    }

    void refresh_data()
    {
        QTest::addColumn<bool>("revoked");
        QTest::newRow("accepted") << false;
        QTest::newRow("revoked") << true;
    }
    void refresh()
    {
        QFETCH(bool, revoked);
        SignInRig rig;
        // A first, full sign-in provides the refresh token used below.
        rig.signIn.SignIn(rig.Provider(), rig.Record());
        QVERIFY(rig.Wait());
        const QString refreshToken = rig.outcome->refreshToken;
        if (revoked)
            rig.provider.RevokeRefreshTokens();
        // Reset so that Wait waits for the refresh's own outcome.
        rig.outcome.reset();
        rig.signIn.Refresh(rig.Provider(), refreshToken, rig.Record());
        QVERIFY(rig.Wait());
        QCOMPARE(rig.provider.refreshes, 1);
        // Still one browser opening: a refresh goes only to the token endpoint.
        QCOMPARE(rig.browser.opened, 1);
        if (revoked) {
            QCOMPARE(rig.outcome->kind, TokenOutcome::Kind::TokenRefused);
            // For a revoked token the detail begins with the provider's error code.
            QVERIFY(rig.outcome->detail.startsWith(QStringLiteral("invalid_grant")));
            return;
        }
        QCOMPARE(rig.outcome->kind, TokenOutcome::Kind::Granted);
        // Index 1 holds the tokens issued by the refresh, index 0 those of the first sign-in.
        QCOMPARE(rig.outcome->accessToken, rig.provider.issuedAccessTokens.value(1));
        QCOMPARE(rig.outcome->refreshToken, rig.provider.issuedRefreshTokens.value(1));
    }

    // A reply far beyond any token reply is cut off once it passes 1 MB,
    // not read to its end.
    void oversizedTokenReplyIsNotReadToItsEnd()
    {
        SignInRig rig;
        rig.signIn.SignIn(rig.Provider(), rig.Record());
        QVERIFY(rig.Wait());
        const QString refreshToken = rig.outcome->refreshToken;
        // The provider's next token reply is made 64 MB long.
        rig.provider.oversizedReply = 64 * 1024 * 1024;
        rig.outcome.reset();
        rig.signIn.Refresh(rig.Provider(), refreshToken, rig.Record());
        // Waits up to 60 seconds instead of 10, to leave room for the large transfer.
        QVERIFY(QTest::qWaitFor([&] { return rig.outcome.has_value(); }, 60000));
        QCOMPARE(rig.outcome->kind, TokenOutcome::Kind::TokenUnreachable);
        QVERIFY2(SignInFailureText(*rig.outcome).contains(QStringLiteral("größer als 1 MB")),
                 qPrintable(SignInFailureText(*rig.outcome)));
        // Less than 16 MB has gone out, so reading stopped long before the reply's end.
        QVERIFY2(rig.provider.oversizedBytesSent < 16 * 1024 * 1024,
                 qPrintable(QString::number(rig.provider.oversizedBytesSent)));
    }

    // The refresh token goes to the secret store under the account's own
    // key; a second start refreshes without the browser; a revoked one leads
    // to the browser with a German notice.
    void accessKeepsTheRefreshTokenInTheSecretStore()
    {
        SignInRig rig;
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("oauth2-providers.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A provider file with one section, Test, that points at the loopback provider and serves
        // 127.0.0.1.
        file.write(QStringLiteral("[Test]\nAuthorizationUrl=%1\nTokenUrl=%2\nClientId=%3\nScope=pop\nServers=127.0.0.1\n")
                       .arg(rig.provider.AuthorizationUrl(), rig.provider.TokenUrl(), rig.provider.ClientId())
                       .toUtf8());
        file.close();
        // The providers are read from the files in the given folders.
        OAuth2Providers providers({folder.path()});
        FakePasswordStore secrets;
        OAuth2Access access(providers, secrets, rig.signIn);
        SessionAccount account {.ServerName = QStringLiteral("127.0.0.1"), .ServerPort = 110, .MailboxName = QStringLiteral("anna")};
        QStringList notices;
        std::optional<QString> token;
        // Obtains an access token for the account; refused says the server rejected the current
        // one. It returns whether a callback came within 10 seconds, and a failure is stored with
        // a prefix so that it can never equal a token.
        const auto obtain = [&](bool refused) {
            token.reset();
            access.Obtain(account, refused,
                          {.status = [](const QString&) {},
                           .notice = [&](const QString& text) { notices.append(text); },
                           .granted = [&](const QString& granted) { token = granted; },
                           .failed = [&](const QString& reason, bool) { token = QStringLiteral("failed: ") + reason; }});
            return QTest::qWaitFor([&] { return token.has_value(); }, 10000);
        };
        // The first obtain has no stored refresh token, so it goes through the browser: that is
        // the one browser opening counted below.
        QVERIFY(obtain(false));
        QCOMPARE(*token, rig.provider.issuedAccessTokens.value(0));
        const QString key = OAuth2Access::RefreshTokenKey(account);
        // The secret store holds exactly one entry: the refresh token under the account's key.
        QCOMPARE(secrets.secrets, (QMap<QString, QString> {{key, rig.provider.issuedRefreshTokens.value(0)}}));
        QVERIFY(key != AccountSettings::PasswordKey("anna", "127.0.0.1", 110)); // not the password's entry

        QVERIFY(obtain(false)); // still valid: no request at all
        QCOMPARE(rig.provider.refreshes, 0);
        QVERIFY(obtain(true)); // the server refused it: one refresh
        QCOMPARE(*token, rig.provider.issuedAccessTokens.value(1));
        QCOMPARE(rig.provider.refreshes, 1);
        // The refresh needed no browser, so it has opened once in all.
        QCOMPARE(rig.browser.opened, 1);

        // With the refresh token revoked, a refused access token leads to a failed refresh, a
        // notice and a second browser sign-in, whose refresh token replaces the stored one.
        rig.provider.RevokeRefreshTokens();
        QVERIFY(obtain(true));
        QCOMPARE(rig.browser.opened, 2);
        QCOMPARE(*token, rig.provider.issuedAccessTokens.value(2));
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices.first().contains(QStringLiteral("gilt nicht mehr")));
        QVERIFY(notices.first().contains(QStringLiteral("im Browser")));
        QCOMPARE(secrets.secrets.value(key), rig.provider.issuedRefreshTokens.value(2));
        // The provider reports one fault: the refresh token that was refused.
        QCOMPARE(rig.provider.faults, QStringList {QStringLiteral("refresh_token")});
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(BrowserSignInTest)
#include "tst_browser_sign_in.moc"
