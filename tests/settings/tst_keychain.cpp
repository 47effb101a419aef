// The desktop's secret store for real: the test command runs the tests inside
// a private D-Bus session with gnome-keyring. "withoutSecretStore" runs with
// the session bus pointed at nothing.
#include "FakeOAuth2Server.h"
#include "FakePasswordStore.h"
#include "session/Pop3Session.h"
#include "settings/AccountSettings.h"
#include "settings/AppSettings.h"
#include "settings/KeychainPasswordStore.h"
#include "signin/OAuth2Access.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <optional>

class KeychainTest : public QObject
{
    Q_OBJECT

private slots:
    void passwordRoundTrip()
    {
        // Uses the real desktop secret store, so entries outlive the test unless removed.
        KeychainPasswordStore store;
        // A fresh UUID per run keeps this key from meeting an entry left behind by an earlier run.
        const QString key = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString password;
        // Reading an absent key reports NotFound, not Unavailable.
        QCOMPARE(store.Read(key, password), PasswordStore::Result::NotFound);
        QCOMPARE(store.Write(key, QStringLiteral(" Grüße € ")), PasswordStore::Result::Ok);
        QCOMPARE(store.Read(key, password), PasswordStore::Result::Ok);
        QCOMPARE(password, QStringLiteral(" Grüße € "));
        QCOMPARE(store.Remove(key), PasswordStore::Result::Ok);
        QCOMPARE(store.Read(key, password), PasswordStore::Result::NotFound);
    }

    void accountKeepsItsPasswordInTheSecretStore()
    {
        QTemporaryDir dir;
        AppSettings settings(dir.filePath(QStringLiteral("settings.ini")));
        KeychainPasswordStore passwords;
        AccountSettings account(settings, passwords);
        SessionAccount variables;
        // An empty notice means the password was stored.
        QCOMPARE(account.SaveAccountSettings({"pop.example.org:995", "anna", "Schl\u00fcssel 7"}, variables), QString());

        QFile file(settings.FilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Searches for a tail of the password that avoids the umlaut, so the check does not depend
        // on how the file would encode it.
        QVERIFY(!file.readAll().contains("ssel 7"));
        QCOMPARE(account.LoadAccountSettings().PasswordEntry, QStringLiteral("Schl\u00fcssel 7"));
        // Removes the real keyring entry that the save created.
        passwords.Remove(AccountSettings::PasswordKey("anna", "pop.example.org", 995));
    }

    // The refresh token of a sign-in in the browser, under its own key; a
    // later start gets a new access token with it, without the browser.
    void refreshTokenInTheSecretStore()
    {
        FakeOAuth2Server provider;
        QVERIFY(provider.Start());
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("oauth2-providers.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The providers file ties the fake provider's URLs and client id to the server
        // pop.example.org.
        file.write(QStringLiteral("[Test]\nAuthorizationUrl=%1\nTokenUrl=%2\nClientId=%3\nServers=pop.example.org\n")
                       .arg(provider.AuthorizationUrl(), provider.TokenUrl(), provider.ClientId())
                       .toUtf8());
        file.close();
        OAuth2Providers providers({folder.path()});
        const SessionAccount account {.ServerName = QStringLiteral("pop.example.org"), .ServerPort = 995,
                                      .MailboxName = QUuid::createUuid().toString(QUuid::WithoutBraces)};
        KeychainPasswordStore secrets;
        FollowingBrowser browser;
        // Each call builds a new OAuth2Access, so the second call has only what the secret store
        // kept, as a later start would.
        const auto obtain = [&] {
            BrowserSignIn signIn([&](const QUrl& url) { browser.Open(url); });
            OAuth2Access access(providers, secrets, signIn);
            std::optional<QString> token;
            access.Obtain(account, false,
                          {.status = [](const QString&) {},
                           .notice = [](const QString&) {},
                           .granted = [&](const QString& granted) { token = granted; },
                           .failed = [&](const QString& reason, bool) { token = reason; }});
            // Waits up to 10 seconds for either callback.
            QTest::qWaitFor([&] { return token.has_value(); }, 10000);
            return token.value_or(QString());
        };
        const QString first = obtain();
        QCOMPARE(first, provider.issuedAccessTokens.value(0));
        const QString key = OAuth2Access::RefreshTokenKey(account);
        QString stored;
        QCOMPARE(secrets.Read(key, stored), PasswordStore::Result::Ok);
        QCOMPARE(stored, provider.issuedRefreshTokens.value(0));
        // The refresh token is kept only under its own key, not in the password slot for the
        // account.
        QCOMPARE(secrets.Read(AccountSettings::PasswordKey(account.MailboxName, account.ServerName, 995), stored),
                 PasswordStore::Result::NotFound);

        const QString second = obtain();
        QCOMPARE(second, provider.issuedAccessTokens.value(1));
        // The second token came from one refresh with the stored token; the browser was opened
        // only for the first sign-in.
        QCOMPARE(browser.opened, 1);
        QCOMPARE(provider.refreshes, 1);
        secrets.Remove(key);
    }

    void withoutSecretStore()
    {
        KeychainPasswordStore passwords;
        QString password;
        // With the session bus pointed at nothing, writes and reads report Unavailable rather than
        // NotFound.
        QCOMPARE(passwords.Write(QStringLiteral("any"), QStringLiteral("x")), PasswordStore::Result::Unavailable);
        QCOMPARE(passwords.Read(QStringLiteral("any"), password), PasswordStore::Result::Unavailable);

        QTemporaryDir dir;
        AppSettings settings(dir.filePath(QStringLiteral("settings.ini")));
        AccountSettings account(settings, passwords);
        SessionAccount variables;
        const QString notice = account.SaveAccountSettings({"pop.example.org", "anna", "geheim"}, variables);
        // QVERIFY2 prints the actual notice if the check fails.
        QVERIFY2(notice.startsWith(QStringLiteral("Das Passwort wurde nicht gespeichert, weil kein Schlüsselbund")),
                 qPrintable(notice));
        QCOMPARE(variables.MailboxPassword, QStringLiteral("geheim"));
        QCOMPARE(account.LoadAccountSettings().MailboxEntry, QStringLiteral("anna"));
        // The mailbox is still saved in the settings file, but no password is shown on the next
        // load.
        QCOMPARE(account.LoadAccountSettings().PasswordEntry, QString());
    }
};

QTEST_GUILESS_MAIN(KeychainTest)
#include "tst_keychain.moc"
