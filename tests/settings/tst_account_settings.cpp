/*
 * Checks the account settings layer against a temporary settings file and a fake secret store.
 * ReadServerEntry and JoinServerEntry turn a typed "host:port" or bracketed IPv6 entry into host
 * and port and back. ServerTrustSettings keeps certificate pins, encryption flags and clear-text
 * consents, which must be found under any spelling of the host. AccountSettings loads and saves
 * the dialog's entries, putting the password in the secret store and never in the file.
 * ScrambleText produces and reads the older hex form of a password, with an injectable random
 * source so exact stored forms can be checked.
 */
#include "FakePasswordStore.h"
#include "session/Pop3Session.h"
#include "settings/AccountSettings.h"
#include "settings/AppSettings.h"
#include "settings/ScrambleText.h"
#include "settings/ServerEntry.h"
#include "settings/ServerTrustSettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A random source that plays back fixed numbers, for exact stored forms.
RandomSource Playback(QList<int> numbers)
{
    // The queue sits behind a shared pointer so every copy of the returned function draws from one
    // list. The list must hold as many numbers as the scrambler draws: one for the key and two per
    // character, so 5 for "AB" and 13 for "geheim".
    auto queue = std::make_shared<QList<int>>(std::move(numbers));
    return [queue](int) { return queue->takeFirst(); };
}

// Members are built in declaration order, so the folder exists before the settings file inside it,
// and the account is built over the settings and store above it.
struct Store {
    QTemporaryDir dir;
    AppSettings settings {dir.filePath(QStringLiteral("settings.ini"))};
    FakePasswordStore passwords;
    AccountSettings account {settings, passwords};

    QByteArray FileContent()
    {
        // Flush first so pending writes are on disk before the raw bytes are read.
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
    void serverEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("portGiven");
        QTest::addColumn<QString>("error"); // empty: the entry is used
        // Builds the expected refusal, which quotes the text after the colon exactly as typed,
        // blanks and line breaks included.
        const auto range = [](const char* text) {
            return QStringLiteral("Die Portnummer „%1“ ist ungültig. Erlaubt sind die Ports 1 bis 65535.")
                .arg(QString::fromUtf8(text));
        };
        const QString unclosed = QStringLiteral("Die IPv6-Adresse im Servernamen ist nicht mit „]“ abgeschlossen. "
                                                "Beispiel: [2001:db8::1]:995");
        const QString trailing = QStringLiteral("Nach der IPv6-Adresse in eckigen Klammern darf nur ein Doppelpunkt "
                                                "mit der Portnummer folgen. Beispiel: [2001:db8::1]:995");
        QTest::newRow("with port") << "pop.example.org:995" << "pop.example.org" << 995 << true << "";
        QTest::newRow("no colon") << "pop.example.org" << "pop.example.org" << 110 << false << "";
        // Ports above the signed 16-bit range must still be accepted.
        QTest::newRow("above 32767") << "pop.example.org:40995" << "pop.example.org" << 40995 << true << "";
        QTest::newRow("highest port") << "pop.example.org:65535" << "pop.example.org" << 65535 << true << "";
        // An entry with only a port is not refused here: host is empty and the error is empty.
        QTest::newRow("no host") << ":995" << "" << 995 << true << "";
        // In refused rows host, port and portGiven are never compared, because the test returns
        // after checking the error.
        QTest::newRow("colon, nothing after") << "pop.example.org:" << "" << 0 << false << range("");
        QTest::newRow("port 0") << "pop.example.org:0" << "" << 0 << false << range("0");
        QTest::newRow("not a number") << "pop.example.org:abc" << "" << 0 << false << range("abc");
        QTest::newRow("above 65535") << "pop.example.org:99999" << "" << 0 << false << range("99999");
        QTest::newRow("negative") << "pop.example.org:-5" << "" << 0 << false << range("-5");
        // A value past 32 bits must be refused whole, not wrapped into some smaller number.
        QTest::newRow("beyond 32 bits") << "pop.example.org:99999999999" << "" << 0 << false << range("99999999999");
        QTest::newRow("leading zero") << "pop.example.org:0995" << "pop.example.org" << 995 << true << "";
        // Only decimal digits name a port: nothing else is read as some other port.
        QTest::newRow("text after digits") << "pop.example.org:995x" << "" << 0 << false << range("995x");
        QTest::newRow("letters after digits") << "pop.example.org:110abc" << "" << 0 << false << range("110abc");
        QTest::newRow("exponent") << "pop.example.org:1e2" << "" << 0 << false << range("1e2");
        // Read as hex, "&H6E" would be 110, and in row 76 "1e2" would be 100; both must be refused
        // instead.
        QTest::newRow("hexadecimal") << "pop.example.org:&H6E" << "" << 0 << false << range("&H6E");
        QTest::newRow("blank inside") << "pop.example.org:11 0" << "" << 0 << false << range("11 0");
        QTest::newRow("blank before") << "pop.example.org: 995" << "" << 0 << false << range(" 995");
        QTest::newRow("plus sign") << "pop.example.org:+995" << "" << 0 << false << range("+995");
        QTest::newRow("second colon") << "pop.example.org:110:5" << "" << 0 << false << range("110:5");
        QTest::newRow("decimal comma") << "pop.example.org:995,5" << "" << 0 << false << range("995,5");
        QTest::newRow("decimal point") << "pop.example.org:995.0" << "" << 0 << false << range("995.0");
        QTest::newRow("line break") << "pop.example.org:99\n5" << "" << 0 << false << range("99\n5");
        // This is 2^64 + 110, so a parser that wraps at 64 bits would read port 110; the row
        // expects a refusal.
        QTest::newRow("beyond 64 bits") << "pop.example.org:18446744073709551726" << "" << 0 << false
                                        << range("18446744073709551726");
        // Without brackets, more than one colon is taken as an IPv6 address only if the whole text
        // is one, so "a:b:c" splits at the first colon and "b:c" is refused as a port.
        QTest::newRow("two colons, no IPv6 address") << "a:b:c" << "" << 0 << false << range("b:c");
        QTest::newRow("IPv6 with port") << "[2001:db8::1]:995" << "2001:db8::1" << 995 << true << "";
        QTest::newRow("IPv6 in brackets") << "[::1]" << "::1" << 110 << false << "";
        // A bare IPv6 address keeps all its colons in the host and gets the default port 110 with
        // portGiven false.
        QTest::newRow("bare IPv6") << "2001:db8::1" << "2001:db8::1" << 110 << false << "";
        QTest::newRow("bare IPv6 loopback") << "::1" << "::1" << 110 << false << "";
        QTest::newRow("IPv6, port out of range") << "[::1]:70000" << "" << 0 << false << range("70000");
        QTest::newRow("IPv6, bracket not closed") << "[::1:995" << "" << 0 << false << unclosed;
        QTest::newRow("IPv6, text after bracket") << "[::1]995" << "" << 0 << false << trailing;
        // Bracketed text must itself be an IPv6 address; the refusal quotes the text between the
        // brackets.
        QTest::newRow("brackets without an IPv6 address")
            << "[pop:x]" << "" << 0 << false
            << QStringLiteral("„pop:x“ in eckigen Klammern ist keine IPv6-Adresse. Beispiel: [2001:db8::1]:995");
    }
    void serverEntry()
    {
        QFETCH(QString, entry);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, portGiven);
        QFETCH(QString, error);
        // Refused entries are checked by their message alone.
        const ServerEntryParts parts = ReadServerEntry(entry);
        QCOMPARE(parts.error, error);
        if (!error.isEmpty())
            return;
        QCOMPARE(parts.portGiven, portGiven);
        QCOMPARE(parts.host, host);
        QCOMPARE(parts.port, port);
        // What the dialog shows reads back as the same server and port.
        const ServerEntryParts again = ReadServerEntry(JoinServerEntry(host, port));
        QCOMPARE(again.host, host);
        QCOMPARE(again.port, port);
    }

    // The security memory finds a server under every spelling of its name or
    // address, and what earlier versions kept under the host as it was typed.
    void serverTrustUnderEverySpelling_data()
    {
        QTest::addColumn<QString>("stored");
        // With olderKeys set, the keys are written directly into the settings with the host
        // unnormalised, as the older layout stored them.
        QTest::addColumn<bool>("olderKeys"); // written by hand with `stored` as it stands
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("found");
        QTest::newRow("IPv4 spelt two ways") << "127.0.0.1" << false << "127.000.000.001" << true;
        QTest::newRow("IPv6 in full and compressed") << "0:0:0:0:0:0:0:1" << false << "::1" << true;
        QTest::newRow("IPv4 mapped into IPv6") << "::ffff:192.0.2.1" << false << "192.0.2.1" << true;
        QTest::newRow("upper case and trailing dot") << "POP.Example.ORG." << false << "pop.example.org" << true;
        QTest::newRow("another server") << "pop.example.org" << false << "pop.example.net" << false;
        QTest::newRow("older key with a trailing dot") << "pop.example.org." << true << "POP.Example.org." << true;
        QTest::newRow("older key of an IPv6 address in full")
            << "0:0:0:0:0:0:0:1" << true << "0:0:0:0:0:0:0:1" << true;
        QTest::newRow("older key as typed in upper case") << "POP.Example.org" << true << "POP.Example.org" << true;
    }
    void serverTrustUnderEverySpelling()
    {
        QFETCH(QString, stored);
        QFETCH(bool, olderKeys);
        QFETCH(QString, asked);
        QFETCH(bool, found);
        Store store;
        ServerTrustSettings trust(store.settings);
        // Hex text of 32 equal bytes, 64 characters long, used as the pinned fingerprint.
        const QByteArray fingerprint = QByteArray(32, '\x5a').toHex();
        // The certificate on one port, the flags alone on another.
        if (olderKeys) {
            store.settings.SaveAppSetting("CERT_" + stored + "_995", QString::fromLatin1(fingerprint));
            store.settings.SaveAppSetting("TLS_" + stored + "_110", QStringLiteral("1"));
            store.settings.SaveAppSetting("CLEARTEXT_" + stored + "_110", QStringLiteral("1"));
        } else {
            QVERIFY(trust.PinCertificate(stored, 995, fingerprint));
            trust.RememberEncryption(stored, 110);
            QVERIFY(trust.AllowClearText(stored, 110));
        }
        // Only port 995 got a certificate and only port 110 got the encryption flag, so
        // KnownToEncrypt at 995 being true means a pinned certificate counts as known encryption
        // for that port.
        QCOMPARE(trust.PinnedCertificate(asked, 995), found ? fingerprint : QByteArray());
        QCOMPARE(trust.KnownToEncrypt(asked, 995), found);
        QCOMPARE(trust.KnownToEncrypt(asked, 110), found);
        QCOMPARE(trust.ClearTextAllowed(asked, 110), found);
        // The clear-text consent was given for port 110 only and must not spread to 995.
        QVERIFY(!trust.ClearTextAllowed(asked, 995));
        // A consent for a password is none for a bearer token, nor the other way round.
        QVERIFY(!trust.ClearTextAllowed(asked, 110, LogonMethod::OAuth2));
        // Consent for OAuth2 at port 143 is stored and looked up on its own, under the same
        // spelling rules as the others.
        QVERIFY(trust.AllowClearText(stored, 143, LogonMethod::OAuth2));
        QCOMPARE(trust.ClearTextAllowed(asked, 143, LogonMethod::OAuth2), found);
        QVERIFY(!trust.ClearTextAllowed(asked, 143));
    }

    void firstUseShowsTheExamples()
    {
        Store store;
        const AccountEntries entries = store.account.LoadAccountSettings();
        // With nothing stored, the dialog shows example server and mailbox values and an empty
        // password.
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
        // Port 0 and any stored value that is not plain decimal digits in range show as no port at
        // all.
        QTest::newRow("0") << "0" << "pop.example.org";
        QTest::newRow("above 32767") << "40000" << "pop.example.org:40000";
        QTest::newRow("out of range") << "99999" << "pop.example.org";
        QTest::newRow("no number") << "abc" << "pop.example.org";
        QTest::newRow("text after digits") << "995abc" << "pop.example.org";
        QTest::newRow("exponent") << "1e3" << "pop.example.org";
        QTest::newRow("hexadecimal") << "&H3E3" << "pop.example.org";
        QTest::newRow("blank before") << " 995" << "pop.example.org";
    }
    void storedPortShowsInTheServerEntry()
    {
        QFETCH(QString, storedPort);
        QFETCH(QString, entry);
        Store store;
        store.settings.SaveAppSetting(QStringLiteral("POP3"), QStringLiteral("pop.example.org"));
        store.settings.SaveAppSetting(QStringLiteral("PORT"), storedPort);
        store.settings.SaveAppSetting(QStringLiteral("MBOX"), QStringLiteral("anna"));
        // The secret is keyed by mailbox, server and port, so it matches only when the loaded port
        // is 995; for the "110" row the lookup uses port 110 and finds nothing.
        store.passwords.secrets.insert(AccountSettings::PasswordKey("anna", "pop.example.org", 995), "geheim");
        const AccountEntries entries = store.account.LoadAccountSettings();
        QCOMPARE(entries.ServerEntry, entry);
        // The password kept for port 995 goes with an entry that names 995, never with another port.
        QCOMPARE(entries.PasswordEntry, entry.endsWith(":995") ? QStringLiteral("geheim") : QString());
        // Reading changes nothing stored: the dialog's OK does.
        QCOMPARE(store.settings.GetAppSetting(QStringLiteral("PORT"), {}), storedPort);
    }

    void savingTrimsServerAndMailboxButNotThePassword()
    {
        Store store;
        SessionAccount account;
        // Server and mailbox lose their surrounding blanks; the password keeps them, since blanks
        // can belong to it.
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
        // PASS is the key of the older scrambled password and must not be written any more.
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
        // Automatic without a port keeps the default 110.
        QTest::newRow("Automatisch") << int(ConnectionSecurity::Automatic) << "pop.example.org" << 110 << "auto";
        // Implicit TLS with no port given switches to 995; an explicit port, as in the next row,
        // is kept.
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
        // The security choice is the fourth member of the entries; the other rows leave it at its
        // default.
        store.account.SaveAccountSettings({serverEntry, QStringLiteral("anna"), QString(), ConnectionSecurity(security)},
                                          account);
        QCOMPARE(int(account.Security), security);
        QCOMPARE(account.ServerPort, port);
        QCOMPARE(store.settings.GetAppSetting(QStringLiteral("SECURITY"), {}), stored);
        QCOMPARE(int(store.account.LoadAccountSettings().Security), security);
    }

    // A value this program never wrote: the safest mode that can connect.
    void unknownStoredSecurity_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("security");
        // Nothing stored falls back to Automatic; a stored value that matches no known name falls
        // back by port: 995 gives Implicit, any other port gives StartTls.
        QTest::newRow("nothing stored yet") << "" << "110" << int(ConnectionSecurity::Automatic);
        QTest::newRow("unknown, port 995") << "rot13" << "995" << int(ConnectionSecurity::Implicit);
        QTest::newRow("unknown, port 110") << "rot13" << "110" << int(ConnectionSecurity::StartTls);
        QTest::newRow("unknown, other port") << "plain please" << "2110" << int(ConnectionSecurity::StartTls);
        // Known names are matched regardless of case.
        QTest::newRow("known, any case") << "NONE" << "110" << int(ConnectionSecurity::None);
    }
    void unknownStoredSecurity()
    {
        QFETCH(QString, stored);
        QFETCH(QString, port);
        QFETCH(int, security);
        Store store;
        // The empty row writes nothing, so the key is absent rather than holding an empty value.
        if (!stored.isEmpty())
            store.settings.SaveAppSetting(QStringLiteral("SECURITY"), stored);
        store.settings.SaveAppSetting(QStringLiteral("PORT"), port);
        QCOMPARE(int(store.account.LoadAccountSettings().Security), security);
    }

    void refusedServerEntryStoresNothing()
    {
        Store store;
        SessionAccount account;
        account.ServerName = QStringLiteral("before.example.org");
        account.ServerPort = 110;
        // A refused entry returns the same message as ReadServerEntry and leaves both the account
        // and the settings file as they were.
        const QString notice = store.account.SaveAccountSettings(
            {QStringLiteral("pop.example.org:99999"), QStringLiteral("anna"), QStringLiteral("geheim")}, account);
        QVERIFY(notice.startsWith(QStringLiteral("Die Portnummer „99999“ ist ungültig.")));
        QCOMPARE(account.ServerName, QStringLiteral("before.example.org"));
        QVERIFY(!store.settings.HasAppSetting(QStringLiteral("POP3")));
        QVERIFY(!store.settings.HasAppSetting(QStringLiteral("PORT")));
    }

    void ipv6ServerIsStoredWithoutBrackets()
    {
        Store store;
        SessionAccount account;
        store.account.SaveAccountSettings({QStringLiteral("[2001:db8::1]:995"), QStringLiteral("anna"), QString()},
                                          account);
        // The file holds the bare address; brackets are added back only when the entry is shown.
        QCOMPARE(store.settings.GetAppSetting(QStringLiteral("POP3"), {}), QStringLiteral("2001:db8::1"));
        QCOMPARE(store.settings.GetAppSetting(QStringLiteral("PORT"), {}), QStringLiteral("995"));
        QCOMPARE(store.account.LoadAccountSettings().ServerEntry, QStringLiteral("[2001:db8::1]:995"));
    }

    void withoutSecretStoreThePasswordIsNotKept()
    {
        Store store;
        // Makes the fake store report that no secret store is there.
        store.passwords.available = false;
        SessionAccount account;
        const QString notice = store.account.SaveAccountSettings(
            {QStringLiteral("pop.example.org"), QStringLiteral("anna"), QStringLiteral("geheim")}, account);
        QVERIFY(notice.startsWith(QStringLiteral("Das Passwort wurde nicht gespeichert")));
        // The password still reaches the session, so the current logon works even though it is not
        // kept.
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
        // Writes the password in the older scrambled form under PASS, as if left over from before.
        store.settings.SaveAppSetting(QStringLiteral("PASS"), ScrambleText(QStringLiteral("Grüße 1"), true));
        // Loading reads the scrambled value, moves it into the secret store and deletes PASS.
        QCOMPARE(store.account.LoadAccountSettings().PasswordEntry, QStringLiteral("Grüße 1"));
        QVERIFY(!store.settings.HasAppSetting(QStringLiteral("PASS")));
        // No PORT was stored, so the secret is keyed with the default port 110.
        QCOMPARE(store.passwords.secrets.value(AccountSettings::PasswordKey("anna", "pop.example.org", 110)),
                 QStringLiteral("Grüße 1"));
        // The second load no longer has PASS and must find the password in the secret store.
        QCOMPARE(store.account.LoadAccountSettings().PasswordEntry, QStringLiteral("Grüße 1"));
    }

    void scrambledFormWithFixedRandomNumbers()
    {
        // Key 0x1234; per character the two random digits h and l.
        const QString stored = ScrambleText(QStringLiteral("AB"), true, Playback({0x1234, 1, 2, 3, 4}));
        // "A" (0x41) at position 1: key / 2 = 0x91A, low byte 0x1A: 0x41 ^ 0x1A = 0x5B.
        // "B" (0x42) at position 2: key / 4 = 0x48D, low byte 0x8D: 0x42 ^ 0x8D = 0xCF.
        QCOMPARE(stored, QStringLiteral("15B23CF41234"));
        // Reading back needs no random source: the key comes from the stored text itself.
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
        // The default random source gives a different form each round, so 50 rounds cover many
        // keys.
        for (int round = 0; round < 50; ++round) {
            const QString stored = ScrambleText(password, true);
            // Four hex digits per character plus four for the key, so "  geheim  " gives 44.
            QCOMPARE(stored.size(), 4 * password.size() + 4);
            // Only digits and upper-case hex letters appear.
            QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]*$")).match(stored).hasMatch());
            QCOMPARE(ScrambleText(stored, false), password);
        }
    }

    void scramblingTwiceGivesTwoForms()
    {
        // Only the key differs, 1 against 2, and every per-character digit is 0, so any difference
        // in the output comes from the key alone.
        const QString first = ScrambleText(QStringLiteral("geheim"), true, Playback({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        const QString second = ScrambleText(QStringLiteral("geheim"), true, Playback({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        QVERIFY(first != second);
        QCOMPARE(first.size(), second.size());
        QCOMPARE(ScrambleText(first, false), ScrambleText(second, false));
    }

    void shortStoredFormsGiveTheEmptyPassword()
    {
        // Empty text, a stored form with a key but no characters, and a form too short for a key
        // all read back as the empty password.
        QCOMPARE(ScrambleText(QString(), false), QString());
        QCOMPARE(ScrambleText(QStringLiteral("ABCD"), false), QString());
        QCOMPARE(ScrambleText(QStringLiteral("12"), false), QString());
    }
};

// Runs the tests with a core application, no GUI.
QTEST_GUILESS_MAIN(AccountSettingsTest)
#include "tst_account_settings.moc"
