#include "FakePasswordStore.h"
#include "session/Pop3Session.h"
#include "settings/AccountSettings.h"
#include "settings/AppSettings.h"
#include "settings/ScrambleText.h"
#include "settings/ServerEntry.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A random source that plays back fixed numbers, for exact stored forms.
RandomSource Playback(QList<int> numbers)
{
    auto queue = std::make_shared<QList<int>>(std::move(numbers));
    return [queue](int) { return queue->takeFirst(); };
}

struct Store {
    QTemporaryDir dir;
    AppSettings settings {dir.filePath(QStringLiteral("settings.ini"))};
    FakePasswordStore passwords;
    AccountSettings account {settings, passwords};

    QByteArray FileContent()
    {
        settings.Flush();
        QFile file(settings.FilePath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
};

} // namespace

class AccountSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void splitServerPort_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("with port") << "pop.example.org:995" << "pop.example.org" << 995;
        QTest::newRow("no colon") << "pop.example.org" << "pop.example.org" << 110;
        QTest::newRow("colon, nothing after") << "pop.example.org:" << "pop.example.org" << 110;
        QTest::newRow("port 0") << "pop.example.org:0" << "pop.example.org" << 110;
        QTest::newRow("not a number") << "pop.example.org:abc" << "pop.example.org" << 110;
        QTest::newRow("above 32767") << "pop.example.org:40000" << "pop.example.org" << 110;
        QTest::newRow("negative") << "pop.example.org:-5" << "pop.example.org" << 110;
        QTest::newRow("text after digits") << "pop.example.org:995x" << "pop.example.org" << 995;
        QTest::newRow("two colons") << "a:b:c" << "a" << 110;
        QTest::newRow("no host") << ":995" << "" << 995;
        QTest::newRow("beyond 32 bits") << "pop.example.org:99999999999" << "pop.example.org" << 110;
    }
    void splitServerPort()
    {
        QFETCH(QString, entry);
        QFETCH(QString, host);
        QFETCH(int, port);
        SessionAccount account;
        SplitServerPort(entry, account);
        QCOMPARE(account.ServerName, host);
        QCOMPARE(account.ServerPort, port);
    }

    void firstUseShowsTheExamples()
    {
        Store store;
        const AccountEntries entries = store.account.LoadAccountSettings();
        QCOMPARE(entries.ServerEntry, QStringLiteral("pop3.example.org"));
        QCOMPARE(entries.MailboxEntry, QStringLiteral("ihr.name@example.com"));
        QCOMPARE(entries.PasswordEntry, QString());
    }

    void storedPortShowsInTheServerEntry_data()
    {
        QTest::addColumn<QString>("storedPort");
        QTest::addColumn<QString>("entry");
        QTest::newRow("110") << "110" << "pop.example.org";
        QTest::newRow("995") << "995" << "pop.example.org:995";
        QTest::newRow("0") << "0" << "pop.example.org";
        QTest::newRow("out of range") << "40000" << "pop.example.org";
        QTest::newRow("no number") << "abc" << "pop.example.org";
    }
    void storedPortShowsInTheServerEntry()
    {
        QFETCH(QString, storedPort);
        QFETCH(QString, entry);
        Store store;
        store.settings.SaveAppSetting(QStringLiteral("POP3"), QStringLiteral("pop.example.org"));
        store.settings.SaveAppSetting(QStringLiteral("PORT"), storedPort);
        QCOMPARE(store.account.LoadAccountSettings().ServerEntry, entry);
    }

    void savingTrimsServerAndMailboxButNotThePassword()
    {
        Store store;
        SessionAccount account;
        const QString notice = store.account.SaveAccountSettings(
            {QStringLiteral("  pop.example.org:995 "), QStringLiteral(" anna "), QStringLiteral(" geh eim ")}, account);
        QCOMPARE(notice, QString());
        QCOMPARE(account.ServerName, QStringLiteral("pop.example.org"));
        QCOMPARE(account.ServerPort, 995);
        QCOMPARE(account.MailboxName, QStringLiteral("anna"));
        QCOMPARE(account.MailboxPassword, QStringLiteral(" geh eim "));
        QCOMPARE(store.settings.GetAppSetting(QStringLiteral("POP3"), {}), QStringLiteral("pop.example.org"));
        QCOMPARE(store.settings.GetAppSetting(QStringLiteral("PORT"), {}), QStringLiteral("995"));
        QCOMPARE(store.settings.GetAppSetting(QStringLiteral("MBOX"), {}), QStringLiteral("anna"));

        // The password is in the secret store and nowhere in the settings file.
        QVERIFY(!store.FileContent().contains("geh"));
        QVERIFY(!store.settings.HasAppSetting(QStringLiteral("PASS")));
        const AccountEntries entries = store.account.LoadAccountSettings();
        QCOMPARE(entries.ServerEntry, QStringLiteral("pop.example.org:995"));
        QCOMPARE(entries.MailboxEntry, QStringLiteral("anna"));
        QCOMPARE(entries.PasswordEntry, QStringLiteral(" geh eim "));
    }

    // The security choice is remembered; "SSL/TLS" without a port means 995.
    void securityChoiceAndItsPort_data()
    {
        QTest::addColumn<int>("security");
        QTest::addColumn<QString>("serverEntry");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Automatisch") << int(ConnectionSecurity::Automatic) << "pop.example.org" << 110 << "auto";
        QTest::newRow("SSL/TLS, no port") << int(ConnectionSecurity::Implicit) << "pop.example.org" << 995 << "tls";
        QTest::newRow("SSL/TLS, own port") << int(ConnectionSecurity::Implicit) << "pop.example.org:1995" << 1995
                                           << "tls";
        QTest::newRow("STARTTLS") << int(ConnectionSecurity::StartTls) << "pop.example.org" << 110 << "starttls";
        QTest::newRow("Keine") << int(ConnectionSecurity::None) << "pop.example.org:110" << 110 << "none";
    }
    void securityChoiceAndItsPort()
    {
        QFETCH(int, security);
        QFETCH(QString, serverEntry);
        QFETCH(int, port);
        QFETCH(QString, stored);
        Store store;
        SessionAccount account;
        store.account.SaveAccountSettings({serverEntry, QStringLiteral("anna"), QString(), ConnectionSecurity(security)},
                                          account);
        QCOMPARE(int(account.Security), security);
        QCOMPARE(account.ServerPort, port);
        QCOMPARE(store.settings.GetAppSetting(QStringLiteral("SECURITY"), {}), stored);
        QCOMPARE(int(store.account.LoadAccountSettings().Security), security);
    }

    void unknownStoredSecurityMeansAutomatic()
    {
        Store store;
        store.settings.SaveAppSetting(QStringLiteral("SECURITY"), QStringLiteral("rot13"));
        QCOMPARE(store.account.LoadAccountSettings().Security, ConnectionSecurity::Automatic);
    }

    void withoutSecretStoreThePasswordIsNotKept()
    {
        Store store;
        store.passwords.available = false;
        SessionAccount account;
        const QString notice = store.account.SaveAccountSettings(
            {QStringLiteral("pop.example.org"), QStringLiteral("anna"), QStringLiteral("geheim")}, account);
        QVERIFY(notice.startsWith(QStringLiteral("Das Passwort wurde nicht gespeichert")));
        QCOMPARE(account.MailboxPassword, QStringLiteral("geheim")); // this session still logs on
        QVERIFY(!store.FileContent().contains("geheim"));
        QCOMPARE(store.settings.GetAppSetting(QStringLiteral("MBOX"), {}), QStringLiteral("anna"));
        QCOMPARE(store.account.LoadAccountSettings().PasswordEntry, QString());
    }

    void olderScrambledPasswordMovesIntoTheSecretStore()
    {
        Store store;
        store.settings.SaveAppSetting(QStringLiteral("POP3"), QStringLiteral("pop.example.org"));
        store.settings.SaveAppSetting(QStringLiteral("MBOX"), QStringLiteral("anna"));
        store.settings.SaveAppSetting(QStringLiteral("PASS"), ScrambleText(QStringLiteral("Grüße 1"), true));
        QCOMPARE(store.account.LoadAccountSettings().PasswordEntry, QStringLiteral("Grüße 1"));
        QVERIFY(!store.settings.HasAppSetting(QStringLiteral("PASS")));
        QCOMPARE(store.passwords.secrets.value(AccountSettings::PasswordKey("anna", "pop.example.org", 110)),
                 QStringLiteral("Grüße 1"));
        QCOMPARE(store.account.LoadAccountSettings().PasswordEntry, QStringLiteral("Grüße 1"));
    }

    void scrambledFormWithFixedRandomNumbers()
    {
        // Key 0x1234; per character the two random digits h and l.
        const QString stored = ScrambleText(QStringLiteral("AB"), true, Playback({0x1234, 1, 2, 3, 4}));
        // "A" (0x41) at position 1: key / 2 = 0x91A, low byte 0x1A: 0x41 ^ 0x1A = 0x5B.
        // "B" (0x42) at position 2: key / 4 = 0x48D, low byte 0x8D: 0x42 ^ 0x8D = 0xCF.
        QCOMPARE(stored, QStringLiteral("15B23CF41234"));
        QCOMPARE(ScrambleText(stored, false), QStringLiteral("AB"));
    }

    void scrambleRoundTrips_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks at the ends") << "  geheim  ";
        QTest::newRow("positions 8 and 16") << "abcdefghijklmnopq";
        QTest::newRow("8-bit characters") << "Grüße€ß";
        QTest::newRow("rounding of odd keys") << "zzzzzzzzzzzz";
    }
    void scrambleRoundTrips()
    {
        QFETCH(QString, password);
        for (int round = 0; round < 50; ++round) {
            const QString stored = ScrambleText(password, true);
            QCOMPARE(stored.size(), 4 * password.size() + 4);
            QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]*$")).match(stored).hasMatch());
            QCOMPARE(ScrambleText(stored, false), password);
        }
    }

    void scramblingTwiceGivesTwoForms()
    {
        const QString first = ScrambleText(QStringLiteral("geheim"), true, Playback({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        const QString second = ScrambleText(QStringLiteral("geheim"), true, Playback({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        QVERIFY(first != second);
        QCOMPARE(first.size(), second.size());
        QCOMPARE(ScrambleText(first, false), ScrambleText(second, false));
    }

    void shortStoredFormsGiveTheEmptyPassword()
    {
        QCOMPARE(ScrambleText(QString(), false), QString());
        QCOMPARE(ScrambleText(QStringLiteral("ABCD"), false), QString());
        QCOMPARE(ScrambleText(QStringLiteral("12"), false), QString());
    }
};

QTEST_GUILESS_MAIN(AccountSettingsTest)
#include "tst_account_settings.moc"
