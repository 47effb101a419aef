// The desktop's secret store for real: the test command runs the tests inside
// a private D-Bus session with gnome-keyring. "withoutSecretStore" runs with
// the session bus pointed at nothing.
#include "FakePasswordStore.h"
#include "session/Pop3Session.h"
#include "settings/AccountSettings.h"
#include "settings/AppSettings.h"
#include "settings/KeychainPasswordStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

class KeychainTest : public QObject
{
    Q_OBJECT

private slots:
    void passwordRoundTrip()
    {
        KeychainPasswordStore store;
        const QString key = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString password;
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
        QCOMPARE(account.SaveAccountSettings({"pop.example.org:995", "anna", "Schl\u00fcssel 7"}, variables), QString());

        QFile file(settings.FilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("ssel 7"));
        QCOMPARE(account.LoadAccountSettings().PasswordEntry, QStringLiteral("Schl\u00fcssel 7"));
        passwords.Remove(AccountSettings::PasswordKey("anna", "pop.example.org", 995));
    }

    void withoutSecretStore()
    {
        KeychainPasswordStore passwords;
        QString password;
        QCOMPARE(passwords.Write(QStringLiteral("any"), QStringLiteral("x")), PasswordStore::Result::Unavailable);
        QCOMPARE(passwords.Read(QStringLiteral("any"), password), PasswordStore::Result::Unavailable);

        QTemporaryDir dir;
        AppSettings settings(dir.filePath(QStringLiteral("settings.ini")));
        AccountSettings account(settings, passwords);
        SessionAccount variables;
        const QString notice = account.SaveAccountSettings({"pop.example.org", "anna", "geheim"}, variables);
        QVERIFY2(notice.startsWith(QStringLiteral("Das Passwort wurde nicht gespeichert, weil kein Schlüsselbund")),
                 qPrintable(notice));
        QCOMPARE(variables.MailboxPassword, QStringLiteral("geheim"));
        QCOMPARE(account.LoadAccountSettings().MailboxEntry, QStringLiteral("anna"));
        QCOMPARE(account.LoadAccountSettings().PasswordEntry, QString());
    }
};

QTEST_GUILESS_MAIN(KeychainTest)
#include "tst_keychain.moc"
