/*
 * Tests AccountList, which keeps named POP3 accounts in AppSettings as a count under ACCOUNTS plus
 * ACCOUNTn/ keys and their secrets in a password store, and the secret-key helpers it shares with
 * AccountSettings. Most tests build a Store, whose members share one ini file in a temporary
 * folder and one fake store, and several open a second AccountList or AppSettings on the same file
 * to see only what was written. The cases cover migrating the single account of earlier versions,
 * saving and removing by name, keys that no two owners share, reading secrets under earlier keys,
 * and values edited by hand.
 */
#include "FakePasswordStore.h"
#include "settings/AccountList.h"
#include "settings/AccountSettings.h"
#include "session/Pop3Session.h"
#include "settings/AppSettings.h"
#include "settings/SecretKeys.h"
#include "settings/ServerTrustSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Members are initialised in declaration order, so the folder exists before the settings name a
// file in it, and the account list is built only after both objects it refers to.
struct Store {
    QTemporaryDir dir;
    AppSettings settings {dir.filePath(QStringLiteral("settings.ini"))};
    FakePasswordStore passwords;
    AccountList accounts {settings, passwords};
};

// Every account made here uses Implicit security, so comparing with a reread account also checks
// that the security value survives a save.
NamedAccount Account(const QString& name, const QString& host, qint32 port, const QString& mailbox)
{
    return {name, host, port, mailbox, ConnectionSecurity::Implicit};
}

// Keeps the list's order, so comparing the result also checks the order in which accounts are
// listed.
QStringList Names(const QList<NamedAccount>& accounts)
{
    QStringList names;
    for (const NamedAccount& account : accounts)
        names.append(account.Name);
    return names;
}

// A secret of one kind for a mailbox on a server.
struct SecretOwner {
    // Chooses the kind of secret: true gives the refresh token's key, false the password's key.
    bool refreshToken;
    QString mailbox;
    QString host;
    qint32 port;

    // The returned SecretKey carries the key of today in current and an earlier key in legacy; the
    // tests below treat an empty legacy as meaning that no earlier key exists.
    SecretKey Key() const
    {
        return refreshToken ? RefreshTokenSecretKey(mailbox, host, port) : PasswordSecretKey(mailbox, host, port);
    }
};

} // namespace

// Lets QTest data columns hold SecretOwner values.
Q_DECLARE_METATYPE(SecretOwner)

class AccountListTest : public QObject
{
    Q_OBJECT

private slots:
    // The account of an earlier version becomes a named one, and everything
    // kept for it (the password, the keys older versions read) stays.
    void singleAccountIsMigratedOnce()
    {
        Store store;
        // The flat keys of an earlier single-account version, with a certificate pin stored per
        // host and port.
        store.settings.SaveAppSetting("POP3", "pop.example.org");
        store.settings.SaveAppSetting("PORT", "995");
        store.settings.SaveAppSetting("MBOX", "anna");
        store.settings.SaveAppSetting("SECURITY", "tls");
        store.settings.SaveAppSetting("CERT_pop.example.org_995", "ab12");
        const QString key = AccountSettings::PasswordKey("anna", "pop.example.org", 995);
        store.passwords.secrets.insert(key, "geheim");

        // Reading the list is what migrates: the single account becomes one entry named "mailbox
        // (host)" and also becomes the current account.
        const QList<NamedAccount> migrated = store.accounts.Accounts();
        QCOMPARE(migrated.size(), 1);
        QCOMPARE(migrated.first().Name, QStringLiteral("anna (pop.example.org)"));
        QCOMPARE(migrated.first().Host, QStringLiteral("pop.example.org"));
        QCOMPARE(migrated.first().Port, 995);
        QCOMPARE(migrated.first().Mailbox, QStringLiteral("anna"));
        QCOMPARE(store.accounts.CurrentName(), migrated.first().Name);
        QCOMPARE(store.passwords.secrets.value(key), QStringLiteral("geheim"));
        // The earlier keys are kept, so a version that reads only them still finds its account.
        for (const char* kept : {"POP3", "PORT", "MBOX", "SECURITY", "CERT_pop.example.org_995"})
            QVERIFY2(store.settings.HasAppSetting(kept), kept);

        // Nothing is written by reading; the consent and the pin stay per
        // server, for the account and for a session of it.
        QVERIFY(!store.settings.HasAppSetting("ACCOUNTS"));
        // Consent and pins are read from the same settings by host and port, not by account.
        ServerTrustSettings trust {store.settings};
        // Clear-text consent is given for this server here; once another account has been saved,
        // ClearTextAllowed must still report it for the same server and port.
        QVERIFY(trust.AllowClearText("pop.example.org", 995));
        SessionAccount session;
        // ForSession fetches the password from the store; the earlier "tls" value comes out as
        // Implicit.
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
        // With no keys at all, both the list and the current name are empty.
        QVERIFY(store.accounts.Accounts().isEmpty());
        QVERIFY(store.accounts.CurrentName().isEmpty());
    }

    void saveAddsOrReplacesByName()
    {
        Store store;
        QVERIFY(store.accounts.Save(Account("Privat", "pop.web.example", 995, "anna")));
        QVERIFY(store.accounts.Save(Account("Verein", "pop.club.example", 110, "kasse")));
        // The name is trimmed, so " Privat " replaces the first account in place and keeps its
        // position ahead of "Verein".
        QVERIFY(store.accounts.Save(Account(" Privat ", "pop.other.example", 995, "anna")));

        // A new object on the same settings sees only what Save wrote.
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
        // Both accounts name the same mailbox, server and port, so they share the same secret
        // keys.
        store.accounts.Save(Account("Privat", "pop.web.example", 995, "anna"));
        store.accounts.Save(Account("Privat alt", "pop.web.example", 995, "anna"));
        store.accounts.Save(Account("Verein", "pop.club.example", 110, "kasse"));
        // The current account is the one removed below; after the removal the current name must
        // become empty.
        store.accounts.SetCurrentName("Verein");
        const QString shared = AccountSettings::PasswordKey("anna", "pop.web.example", 995);
        const QString sharedToken = RefreshTokenSecretKey("anna", "pop.web.example", 995).current;
        const QString own = AccountSettings::PasswordKey("kasse", "pop.club.example", 110);
        const QString ownToken = RefreshTokenSecretKey("kasse", "pop.club.example", 110).current;
        store.passwords.secrets.insert(shared, "a");
        store.passwords.secrets.insert(sharedToken, "token-a");
        store.passwords.secrets.insert(own, "b");
        // A refresh token from when "Verein" signed in in the browser, and
        // both secrets as earlier versions keyed them.
        store.passwords.secrets.insert(ownToken, "token-b");
        // Secrets under the earlier key forms "mailbox@host:port" and "OAuth2 mailbox@host:port",
        // which Remove must delete as well.
        store.passwords.secrets.insert("kasse@pop.club.example:110", "b-alt");
        store.passwords.secrets.insert("OAuth2 kasse@pop.club.example:110", "token-b-alt");

        // "Privat" still uses the shared password and token, so removing "Privat alt" leaves both
        // in the store.
        QVERIFY(store.accounts.Remove("Privat alt"));
        QVERIFY(store.passwords.secrets.contains(shared));
        QVERIFY(store.passwords.secrets.contains(sharedToken));
        // Removing "Verein" takes all four of its secrets, current and earlier, leaving exactly
        // the shared pair.
        QVERIFY(store.accounts.Remove("Verein"));
        const QList<QString> left = store.passwords.secrets.keys();
        QCOMPARE(QSet<QString>(left.begin(), left.end()), (QSet<QString> {shared, sharedToken}));
        QVERIFY(store.accounts.CurrentName().isEmpty());

        // Of three accounts one is left in the first slot; the second and third slots must hold no
        // names, or a later count could bring removed accounts back.
        QCOMPARE(store.accounts.Accounts().size(), 1);
        QVERIFY(!store.settings.HasAppSetting("ACCOUNT2/NAME"));
        QVERIFY(!store.settings.HasAppSetting("ACCOUNT3/NAME"));
    }

    // The login dialog writes the single account's keys and then saves the
    // named account; after a restart (new objects on the same file) the
    // list holds each mailbox once, and an earlier version's single account
    // that names another mailbox is kept beside it.
    void namedAccountIsNeverMigratedAgain_data()
    {
        // An empty string means that no earlier settings are written for the row.
        QTest::addColumn<QString>("earlierMailbox"); // the single account of an earlier version; empty: none
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("fresh installation") << QString() << QStringList {"Privat"};
        // A single account naming the same mailbox as "Privat" is not listed a second time; one
        // for another mailbox is listed as "mailbox (host)" ahead of it.
        QTest::newRow("earlier account, same mailbox") << "demo" << QStringList {"Privat"};
        QTest::newRow("earlier account, another mailbox")
            << "alt" << QStringList {"alt (127.0.0.1)", "Privat"};
    }
    void namedAccountIsNeverMigratedAgain()
    {
        QFETCH(QString, earlierMailbox);
        QFETCH(QStringList, listed);
        // Every AppSettings below opens this one path, which is how a restart of the program is
        // imitated.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        FakePasswordStore passwords;
        if (!earlierMailbox.isEmpty()) {
            AppSettings earlier(path);
            earlier.SaveAppSetting("POP3", "127.0.0.1");
            earlier.SaveAppSetting("PORT", "110");
            earlier.SaveAppSetting("MBOX", earlierMailbox);
            // Flush writes the file before the next AppSettings reads it.
            QVERIFY(earlier.Flush());
        }
        {
            AppSettings settings(path);
            AccountSettings single(settings, passwords);
            AccountList accounts(settings, passwords);
            SessionAccount session;
            // An empty result means success; the mailbox is typed with spaces, and the session
            // receives the trimmed "demo", as read back below.
            QCOMPARE(single.SaveAccountSettings({"127.0.0.1", " demo ", "geheim"}, session), QString());
            // The untrimmed mailbox is passed on purpose: ForSession must still give "demo" later.
            QVERIFY(accounts.Save({"Privat", session.ServerName, session.ServerPort, " demo "}));
            accounts.SetCurrentName("Privat");
            QVERIFY(settings.Flush());
        }
        // Two starts: the second checks that confirming the dialog again during the first neither
        // duplicated the account nor migrated anything.
        for (int start = 0; start < 2; ++start) {
            AppSettings settings(path);
            AccountList accounts(settings, passwords);
            QCOMPARE(Names(accounts.Accounts()), listed);
            QCOMPARE(accounts.CurrentName(), QStringLiteral("Privat"));
            SessionAccount session;
            QVERIFY(accounts.ForSession(*accounts.Find("Privat"), session));
            QCOMPARE(session.MailboxName, QStringLiteral("demo"));
            QCOMPARE(session.MailboxPassword, QStringLiteral("geheim"));
            // The dialog confirmed again with the same account.
            AccountSettings single(settings, passwords);
            QCOMPARE(single.SaveAccountSettings({"127.0.0.1", "demo", "geheim"}, session), QString());
            QVERIFY(accounts.Save({"Privat", session.ServerName, session.ServerPort, session.MailboxName}));
        }
    }

    // No two accounts and no two kinds of secret share a key in the secret
    // store.
    void secretKeysAreNeverShared_data()
    {
        QTest::addColumn<SecretOwner>("one");
        QTest::addColumn<SecretOwner>("other");
        QTest::newRow("a password and a refresh token of one mailbox")
            << SecretOwner {false, "anna", "pop.example.org", 110} << SecretOwner {true, "anna", "pop.example.org", 110};
        // A mailbox called "OAuth2 anna" must not collide with the refresh token key of mailbox
        // "anna".
        QTest::newRow("mailbox named like a refresh token's key")
            << SecretOwner {false, "OAuth2 anna", "pop.example.org", 110}
            << SecretOwner {true, "anna", "pop.example.org", 110};
        QTest::newRow("the \"@\" in the mailbox or in the server")
            << SecretOwner {false, "anna@example.org", "pop.example.org", 110}
            << SecretOwner {false, "anna", "example.org@pop.example.org", 110};
        QTest::newRow("the \":\" in the server or before the port")
            << SecretOwner {false, "anna", "::1:1", 10} << SecretOwner {false, "anna", "::1", 110};
        // If "@" is written as %40 in a key, a mailbox typed with "%40" must still give a key
        // different from one with "@".
        QTest::newRow("percent sign as typed or as escaped")
            << SecretOwner {false, "a%40b", "pop.example.org", 110}
            << SecretOwner {false, "a@b", "pop.example.org", 110};
    }
    void secretKeysAreNeverShared()
    {
        QFETCH(SecretOwner, one);
        QFETCH(SecretOwner, other);
        // Current keys differ, and no current key equals the other's earlier key, since reading an
        // earlier key could otherwise fetch another owner's secret. Earlier keys may be empty,
        // which is how a row like the "@" one, whose earlier keys would be equal, can pass.
        QVERIFY(one.Key().current != other.Key().current);
        QVERIFY(one.Key().current != other.Key().legacy);
        QVERIFY(other.Key().current != one.Key().legacy);
        QVERIFY(one.Key().legacy.isEmpty() || one.Key().legacy != other.Key().legacy);
    }

    // A secret an earlier version kept is still read, and moves to the key
    // of today; an earlier key another account may have written is not read.
    void earlierKeysAreReadWhereUnambiguous_data()
    {
        QTest::addColumn<SecretOwner>("owner");
        QTest::addColumn<QString>("earlierKey");
        QTest::addColumn<bool>("read");
        QTest::newRow("password") << SecretOwner {false, "anna", "pop.example.org", 995}
                                  << "anna@pop.example.org:995" << true;
        QTest::newRow("password of an address")
            << SecretOwner {false, "anna@example.org", "pop.example.org", 995}
            << "anna@example.org@pop.example.org:995" << true;
        QTest::newRow("refresh token") << SecretOwner {true, "anna", "pop.example.org", 995}
                                       << "OAuth2 anna@pop.example.org:995" << true;
        // The earlier password key of "OAuth2 anna" would be the same text as the refresh token's
        // earlier key of "anna", so it is not read.
        QTest::newRow("a mailbox named like a refresh token's key")
            << SecretOwner {false, "OAuth2 anna", "pop.example.org", 995} << "OAuth2 anna@pop.example.org:995"
            << false;
        QTest::newRow("a server with \"@\"") << SecretOwner {false, "anna", "example.org@pop.example.org", 995}
                                              << "anna@example.org@pop.example.org:995" << false;
    }
    void earlierKeysAreReadWhereUnambiguous()
    {
        QFETCH(SecretOwner, owner);
        QFETCH(QString, earlierKey);
        QFETCH(bool, read);
        FakePasswordStore store;
        store.secrets.insert(earlierKey, "alt");
        QString secret;
        // ReadSecret returns Ok only for rows where the earlier key is read; otherwise the store
        // must stay untouched.
        QCOMPARE(ReadSecret(store, owner.Key(), secret) == PasswordStore::Result::Ok, read);
        if (!read) {
            QCOMPARE(store.secrets.keys(), QList<QString> {earlierKey});
            return;
        }
        // A successful read moves the secret: afterwards only the key of today exists, holding the
        // old value.
        QCOMPARE(secret, QStringLiteral("alt"));
        QCOMPARE(store.secrets.keys(), QList<QString> {owner.Key().current});
        QCOMPARE(store.secrets.value(owner.Key().current), QStringLiteral("alt"));

        // Where the new key cannot be written, the earlier one stays.
        struct : FakePasswordStore {
            // Every write fails, so the move to the new key cannot happen.
            Result Write(const QString&, const QString&) override { return Result::Unavailable; }
        } failing;
        failing.secrets.insert(earlierKey, "alt");
        // The read still succeeds, and the earlier key is kept so the secret is not lost.
        QCOMPARE(ReadSecret(failing, owner.Key(), secret), PasswordStore::Result::Ok);
        QCOMPARE(failing.secrets.keys(), QList<QString> {earlierKey});

        // A secret under today's key wins over an earlier one.
        store.secrets.insert(owner.Key().current, "neu");
        // The earlier key is added again because the first read removed it; with both present, the
        // value under today's key is returned.
        store.secrets.insert(earlierKey, "alt");
        QCOMPARE(ReadSecret(store, owner.Key(), secret), PasswordStore::Result::Ok);
        QCOMPARE(secret, QStringLiteral("neu"));
    }

    // Values edited by hand: a port that is no port, a security value no
    // version writes, a count that is no number.
    void unreadableValues()
    {
        Store store;
        // The count announces two accounts, but the second name is blank.
        store.settings.SaveAppSetting("ACCOUNTS", "2");
        store.settings.SaveAppSetting("ACCOUNT1/NAME", "Privat");
        store.settings.SaveAppSetting("ACCOUNT1/POP3", "pop.web.example");
        // 99999 is above 65535, and the account falls back to port 110.
        store.settings.SaveAppSetting("ACCOUNT1/PORT", "99999");
        store.settings.SaveAppSetting("ACCOUNT1/SECURITY", "quantum");
        store.settings.SaveAppSetting("ACCOUNT2/NAME", "  ");
        const QList<NamedAccount> accounts = store.accounts.Accounts();
        // The account with the blank name is dropped, and an unknown security value reads as
        // StartTls.
        QCOMPARE(accounts.size(), 1);
        QCOMPARE(accounts.first().Port, 110);
        QCOMPARE(accounts.first().Security, ConnectionSecurity::StartTls);

        // A count that is not a number gives an empty list rather than an error.
        store.settings.SaveAppSetting("ACCOUNTS", "viele");
        QVERIFY(store.accounts.Accounts().isEmpty());
    }
};

QTEST_GUILESS_MAIN(AccountListTest)
#include "tst_account_list.moc"
