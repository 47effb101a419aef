#include "FakePasswordStore.h"
#include "settings/AccountList.h"
#include "settings/AccountSettings.h"
#include "session/Pop3Session.h"
#include "settings/AppSettings.h"
#include "settings/ServerTrustSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Store {
    QTemporaryDir dir;
    AppSettings settings {dir.filePath(QStringLiteral("settings.ini"))};
    FakePasswordStore passwords;
    AccountList accounts {settings, passwords};
};

NamedAccount Account(const QString& name, const QString& host, qint32 port, const QString& mailbox)
{
    return {name, host, port, mailbox, ConnectionSecurity::Implicit};
}

} // namespace

class AccountListTest : public QObject
{
    Q_OBJECT

private slots:
    // The account of an earlier version becomes a named one, and everything
    // kept for it (the password, the keys older versions read) stays.
    void singleAccountIsMigratedOnce()
    {
        Store store;
        store.settings.SaveAppSetting("POP3", "pop.example.org");
        store.settings.SaveAppSetting("PORT", "995");
        store.settings.SaveAppSetting("MBOX", "anna");
        store.settings.SaveAppSetting("SECURITY", "tls");
        store.settings.SaveAppSetting("CERT_pop.example.org_995", "ab12");
        const QString key = AccountSettings::PasswordKey("anna", "pop.example.org", 995);
        store.passwords.secrets.insert(key, "geheim");

        const QList<NamedAccount> migrated = store.accounts.Accounts();
        QCOMPARE(migrated.size(), 1);
        QCOMPARE(migrated.first().Name, QStringLiteral("anna (pop.example.org)"));
        QCOMPARE(migrated.first().Host, QStringLiteral("pop.example.org"));
        QCOMPARE(migrated.first().Port, 995);
        QCOMPARE(migrated.first().Mailbox, QStringLiteral("anna"));
        QCOMPARE(store.accounts.CurrentName(), migrated.first().Name);
        QCOMPARE(store.passwords.secrets.value(key), QStringLiteral("geheim"));
        for (const char* kept : {"POP3", "PORT", "MBOX", "SECURITY", "CERT_pop.example.org_995"})
            QVERIFY2(store.settings.HasAppSetting(kept), kept);

        // Nothing is written by reading; the consent and the pin stay per
        // server, for the account and for a session of it.
        QVERIFY(!store.settings.HasAppSetting("ACCOUNTS"));
        ServerTrustSettings trust {store.settings};
        QVERIFY(trust.AllowClearText("pop.example.org", 995));
        SessionAccount session;
        QVERIFY(store.accounts.ForSession(migrated.first(), session));
        QCOMPARE(session.MailboxPassword, QStringLiteral("geheim"));
        QCOMPARE(session.Security, ConnectionSecurity::Implicit);
        QVERIFY(store.accounts.Save(Account("Verein", "pop.club.example", 110, "kasse")));
        QCOMPARE(store.accounts.Accounts().size(), 2);
        QVERIFY(trust.ClearTextAllowed("pop.example.org", 995));
        QCOMPARE(trust.PinnedCertificate("pop.example.org", 995), QByteArray("ab12"));
        QVERIFY(store.accounts.Remove("Verein"));

        // A second reading, also after the list was emptied, migrates nothing again.
        QVERIFY(store.accounts.Remove(migrated.first().Name));
        QVERIFY(store.accounts.Accounts().isEmpty());
        AccountList again {store.settings, store.passwords};
        QVERIFY(again.Accounts().isEmpty());
    }

    void freshInstallationHasNoAccounts()
    {
        Store store;
        QVERIFY(store.accounts.Accounts().isEmpty());
        QVERIFY(store.accounts.CurrentName().isEmpty());
    }

    void saveAddsOrReplacesByName()
    {
        Store store;
        QVERIFY(store.accounts.Save(Account("Privat", "pop.web.example", 995, "anna")));
        QVERIFY(store.accounts.Save(Account("Verein", "pop.club.example", 110, "kasse")));
        QVERIFY(store.accounts.Save(Account(" Privat ", "pop.other.example", 995, "anna")));

        AccountList reread {store.settings, store.passwords};
        const QList<NamedAccount> accounts = reread.Accounts();
        QCOMPARE(accounts.size(), 2);
        QCOMPARE(accounts.at(0), Account("Privat", "pop.other.example", 995, "anna"));
        QCOMPARE(accounts.at(1), Account("Verein", "pop.club.example", 110, "kasse"));
        QVERIFY(reread.Find("Verein").has_value());
        QVERIFY(!reread.Find("Arbeit").has_value());
    }

    // Removing takes the password along, unless another account is the same
    // mailbox and still needs it; later accounts move up without leftovers.
    void removeTakesThePasswordUnlessShared()
    {
        Store store;
        store.accounts.Save(Account("Privat", "pop.web.example", 995, "anna"));
        store.accounts.Save(Account("Privat alt", "pop.web.example", 995, "anna"));
        store.accounts.Save(Account("Verein", "pop.club.example", 110, "kasse"));
        store.accounts.SetCurrentName("Verein");
        const QString shared = AccountSettings::PasswordKey("anna", "pop.web.example", 995);
        const QString own = AccountSettings::PasswordKey("kasse", "pop.club.example", 110);
        store.passwords.secrets.insert(shared, "a");
        store.passwords.secrets.insert(own, "b");

        QVERIFY(store.accounts.Remove("Privat alt"));
        QVERIFY(store.passwords.secrets.contains(shared));
        QVERIFY(store.accounts.Remove("Verein"));
        QVERIFY(!store.passwords.secrets.contains(own));
        QVERIFY(store.accounts.CurrentName().isEmpty());

        QCOMPARE(store.accounts.Accounts().size(), 1);
        QVERIFY(!store.settings.HasAppSetting("ACCOUNT2/NAME"));
        QVERIFY(!store.settings.HasAppSetting("ACCOUNT3/NAME"));
    }

    // Values edited by hand: a port that is no port, a security value no
    // version writes, a count that is no number.
    void unreadableValues()
    {
        Store store;
        store.settings.SaveAppSetting("ACCOUNTS", "2");
        store.settings.SaveAppSetting("ACCOUNT1/NAME", "Privat");
        store.settings.SaveAppSetting("ACCOUNT1/POP3", "pop.web.example");
        store.settings.SaveAppSetting("ACCOUNT1/PORT", "99999");
        store.settings.SaveAppSetting("ACCOUNT1/SECURITY", "quantum");
        store.settings.SaveAppSetting("ACCOUNT2/NAME", "  ");
        const QList<NamedAccount> accounts = store.accounts.Accounts();
        QCOMPARE(accounts.size(), 1);
        QCOMPARE(accounts.first().Port, 110);
        QCOMPARE(accounts.first().Security, ConnectionSecurity::StartTls);

        store.settings.SaveAppSetting("ACCOUNTS", "viele");
        QVERIFY(store.accounts.Accounts().isEmpty());
    }
};

QTEST_GUILESS_MAIN(AccountListTest)
#include "tst_account_list.moc"
