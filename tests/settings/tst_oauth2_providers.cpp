// The providers of the sign-in in the browser: the built-in table, the
// system's and the user's oauth2-providers.ini over it, lookup by server, the
// explanation when a client id is missing; and the token command.
#include "signin/OAuth2Provider.h"
#include "signin/TokenCommand.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// Creates the folder and any missing parents, then writes the text as the whole
// oauth2-providers.ini there. WriteOnly truncates a file already present, so a second call
// replaces the first.
void WriteIni(const QString& folder, const QByteArray& text)
{
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("oauth2-providers.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Linear search of All() for the first provider whose Name equals name exactly; nullptr when none
// matches.
const OAuth2Provider* Named(const OAuth2Providers& providers, const QString& name)
{
    for (const OAuth2Provider& provider : providers.All()) {
        if (provider.Name == name)
            return &provider;
    }
    return nullptr;
}

} // namespace

// Each slot builds its own OAuth2Providers from a list of folders, with later folders read over
// earlier ones. It also gets its own QTemporaryDir, removed at the end of the slot, so no test
// sees another test's files.
class OAuth2ProvidersTest : public QObject
{
    Q_OBJECT

private slots:
    void builtInTable()
    {
        // An empty folder list reads no file, so only the built-in table is left.
        const OAuth2Providers providers(QStringList {});
        // The host is written in mixed case, so a match here shows that ForServer ignores case.
        const OAuth2Provider* microsoft = providers.ForServer(QStringLiteral("Outlook.Office365.com"));
        QVERIFY(microsoft);
        QCOMPARE(microsoft->Name, QStringLiteral("Microsoft"));
        QCOMPARE(microsoft->AuthorizationUrl, QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0/authorize"));
        QCOMPARE(microsoft->TokenUrl, QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0/token"));
        QCOMPARE(microsoft->Scope, QStringLiteral("https://outlook.office.com/POP.AccessAsUser.All offline_access"));
        QCOMPARE(microsoft->Mechanism, QStringLiteral("XOAUTH2"));
        // Pointers are compared: a second server name must reach the very same entry.
        QCOMPARE(providers.ForServer(QStringLiteral("pop-mail.outlook.com")), microsoft);
        const OAuth2Provider* google = providers.ForServer(QStringLiteral("pop.gmail.com"));
        QVERIFY(google);
        QCOMPARE(google->AuthorizationUrl, QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
        QCOMPARE(google->TokenUrl, QStringLiteral("https://oauth2.googleapis.com/token"));
        QCOMPARE(google->Scope, QStringLiteral("https://mail.google.com/"));
        QVERIFY(google->Mechanism.isEmpty()); // as the server offers
        // A host that no entry lists, and an empty host, both give nullptr.
        QVERIFY(!providers.ForServer(QStringLiteral("pop.example.org")));
        QVERIFY(!providers.ForServer(QString()));
    }

    // The user's file wins over the system's, key by key; a new group is a
    // new provider; Servers may be one name or a list.
    void filesOverrideAndExtend()
    {
        QTemporaryDir root;
        const QString system = root.filePath(QStringLiteral("etc"));
        const QString user = root.filePath(QStringLiteral("home"));
        // The system file gives the built-in Microsoft entry a client id and a secret. It also
        // adds a group the table lacks, with a lowercase mechanism and a comma-and-space server
        // list.
        WriteIni(system, "[Microsoft]\nClientId=from-system\nClientSecret=sys\n"
                         "[Firma]\nAuthorizationUrl=https://sso.firma.example/auth\n"
                         "TokenUrl=https://sso.firma.example/token\nClientId=firma-id\nScope=pop\n"
                         "Mechanism=oauthbearer\nServers=pop.firma.example, mail.firma.example\n");
        // The user file changes only the client id of that entry. It also gives the built-in
        // Google entry a token command whose quotes must survive as written.
        WriteIni(user, "[Microsoft]\nClientId=from-user\n[Google]\nServers=pop.gmail.com\n"
                       "TokenCommand=\"/usr/bin/my helper\" --account anna\n");
        // The user folder comes last, so its keys win.
        const OAuth2Providers providers({system, user});
        const OAuth2Provider* microsoft = Named(providers, QStringLiteral("Microsoft"));
        // Three layers meet in one entry: the client id comes from the user file, the secret from
        // the system file and the scope still from the table.
        QCOMPARE(microsoft->ClientId, QStringLiteral("from-user"));
        QCOMPARE(microsoft->ClientSecret, QStringLiteral("sys"));
        QCOMPARE(microsoft->Scope, QStringLiteral("https://outlook.office.com/POP.AccessAsUser.All offline_access"));
        const OAuth2Provider* firma = providers.ForServer(QStringLiteral("mail.firma.example"));
        QVERIFY(firma);
        QCOMPARE(firma->Name, QStringLiteral("Firma"));
        // The list is split at the comma and each name is trimmed of its blank.
        QCOMPARE(firma->Servers, (QStringList {QStringLiteral("pop.firma.example"), QStringLiteral("mail.firma.example")}));
        // The mechanism is stored in capitals, whatever the file wrote.
        QCOMPARE(firma->Mechanism, QStringLiteral("OAUTHBEARER"));
        QCOMPARE(providers.ForServer(QStringLiteral("pop.gmail.com"))->TokenCommand,
                 QStringLiteral("\"/usr/bin/my helper\" --account anna"));
        // The three are Microsoft, Google and Firma: a group named like a built-in entry merges
        // into it rather than adding a provider.
        QCOMPARE(providers.All().size(), 3);
    }

    // A client id entered while the program runs counts from the next
    // sign-in on.
    void reloadReadsTheFilesAgain()
    {
        QTemporaryDir root;
        // Built before the file exists, so the line below shows that the files are read here and
        // not at each lookup.
        OAuth2Providers providers({root.path()});
        WriteIni(root.path(), "[Google]\nClientId=entered-later\n");
        // The table's own client id for that server, taken from a second object with no folders,
        // whatever it is in this build.
        const QString built = OAuth2Providers(QStringList {}).ForServer(QStringLiteral("pop.gmail.com"))->ClientId;
        // Writing the file changes nothing until Reload.
        QCOMPARE(providers.ForServer(QStringLiteral("pop.gmail.com"))->ClientId, built);
        providers.Reload();
        QCOMPARE(providers.ForServer(QStringLiteral("pop.gmail.com"))->ClientId, QStringLiteral("entered-later"));
    }

    void missingClientIdIsExplained()
    {
        QTemporaryDir root;
        const QString user = root.filePath(QStringLiteral("user"));
        WriteIni(user, "[Google]\nClientId=google-id\n");
        // The first folder is the real system path; the text below is only checked to name it.
        const OAuth2Providers providers({QStringLiteral("/etc/xdg/mailvane"), user});
        const OAuth2Provider* microsoft = Named(providers, QStringLiteral("Microsoft"));
        // A client id from the build, or from a file in that real folder, leaves nothing to
        // explain, so the test cannot run.
        if (!microsoft->ClientId.isEmpty())
            QSKIP("this build carries a client id for Microsoft");
        const QString text = providers.UnusableText(*microsoft);
        // The text must name the provider in typographic quotes, the key to set, the group header
        // and both files, the system's and the user's.
        QVERIFY(text.contains(QStringLiteral("„Microsoft“")));
        QVERIFY(text.contains(QStringLiteral("ClientId")));
        QVERIFY(text.contains(QStringLiteral("[Microsoft]")));
        QVERIFY(text.contains(QStringLiteral("/etc/xdg/mailvane/oauth2-providers.ini")));
        QVERIFY(text.contains(QDir(user).filePath(QStringLiteral("oauth2-providers.ini"))));
        // Google has a client id from the user file, so its text is empty.
        QVERIFY(providers.UnusableText(*Named(providers, QStringLiteral("Google"))).isEmpty());
    }

    // The client secret, the code and the tokens never cross the network in
    // the clear: an address from a file is taken only with https://, or
    // http:// to this machine.
    void addressesInTheClearAreRefused_data()
    {
        // Each row names the address key to set, its value, and whether the value is kept.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("taken");
        QTest::newRow("https") << "TokenUrl" << "https://sso.firma.example/token" << true;
        QTest::newRow("http") << "TokenUrl" << "http://sso.firma.example/token" << false;
        QTest::newRow("http for the browser") << "AuthorizationUrl" << "http://sso.firma.example/auth" << false;
        // The scheme is compared without regard to case.
        QTest::newRow("HTTPS in capitals") << "TokenUrl" << "HTTPS://sso.firma.example/token" << true;
        QTest::newRow("http to 127.0.0.1") << "TokenUrl" << "http://127.0.0.1:8080/token" << true;
        QTest::newRow("http to 127.8.9.10") << "TokenUrl" << "http://127.8.9.10/token" << true;
        QTest::newRow("http to ::1") << "AuthorizationUrl" << "http://[::1]:9/auth" << true;
        QTest::newRow("http to localhost") << "TokenUrl" << "http://LocalHost:9/token" << true;
        // These two rows show that the host is compared as a whole name, not by its first
        // characters.
        QTest::newRow("a name that begins like the loopback")
            << "TokenUrl" << "http://127.0.0.1.firma.example/token" << false;
        QTest::newRow("localhost as a subdomain") << "TokenUrl" << "http://localhost.firma.example/token" << false;
        // Only https, and http to this machine, are taken; any other scheme, or none, is refused.
        QTest::newRow("another scheme") << "TokenUrl" << "ftp://sso.firma.example/token" << false;
        QTest::newRow("no scheme") << "TokenUrl" << "sso.firma.example/token" << false;
    }
    void addressesInTheClearAreRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, address);
        QFETCH(bool, taken);
        QTemporaryDir root;
        // The group is complete with https addresses first. The row's line comes after and sets
        // the same key again, and the test expects that later value to be the one read.
        WriteIni(root.path(), QStringLiteral("[Firma]\nAuthorizationUrl=https://sso.firma.example/auth\n"
                                             "TokenUrl=https://sso.firma.example/token\nClientId=firma-id\n"
                                             "Servers=pop.firma.example\n%1=%2\n")
                                  .arg(key, address)
                                  .toUtf8());
        const OAuth2Providers providers({root.path()});
        const OAuth2Provider* firma = Named(providers, QStringLiteral("Firma"));
        const QString text = providers.UnusableText(*firma);
        // Reads back whichever field the row set.
        const QString value = key == QLatin1String("TokenUrl") ? firma->TokenUrl : firma->AuthorizationUrl;
        if (taken) {
            // Taken: there is no explanation, and the address is kept exactly as written, capitals
            // included.
            QCOMPARE(text, QString());
            QCOMPARE(value, address);
            return;
        }
        QVERIFY(value.isEmpty());
        QVERIFY2(text.contains(key) && text.contains(QDir(root.path()).filePath(QStringLiteral("oauth2-providers.ini")))
                     && text.contains(address) && text.contains(QStringLiteral("https://")),
                 qPrintable(text));

        // The user's file puts it right over the system's.
        QTemporaryDir user;
        WriteIni(user.path(), QStringLiteral("[Firma]\n%1=https://sso.firma.example/neu\n").arg(key).toUtf8());
        // Only the refused key is set in the later folder; the rest of the group still comes from
        // the first folder.
        const OAuth2Providers corrected({root.path(), user.path()});
        QCOMPARE(corrected.UnusableText(*Named(corrected, QStringLiteral("Firma"))), QString());
    }

    void tokenCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QString>("text"); // the token, or what the failure says
        // The printf output has two lines; only the first becomes the token.
        QTest::newRow("first line is the token")
            << QStringLiteral("printf \"tok-1\\nsecond line\\n\"") << 30000 << true << QStringLiteral("tok-1");
        // The command is split into program and arguments without a shell, so the quoted ';'
        // reaches echo as one more argument and shows in its output.
        QTest::newRow("no shell: a ';' is an argument")
            << QStringLiteral("echo tok-2 \";\" rm x") << 30000 << true << QStringLiteral("tok-2 ; rm x");
        // Here a shell is asked for explicitly. The failure names the exit status and only the
        // first of the two stderr lines.
        QTest::newRow("exit status and first line of stderr")
            << QStringLiteral("sh -c \"echo no token >&2; echo more >&2; exit 3\"") << 30000 << false
            << QStringLiteral("Exit-Status 3: no token");
        // The failure texts are German and matched as substrings, so each row gives only a telling
        // part.
        QTest::newRow("no output") << QStringLiteral("true") << 30000 << false << QStringLiteral("keine Ausgabe");
        QTest::newRow("no line break after the token")
            << QStringLiteral("printf tok-3") << 30000 << true << QStringLiteral("tok-3");
        // Endless output ends in a failure that names the 1 MB limit.
        QTest::newRow("output without end") << QStringLiteral("cat /dev/zero") << 30000 << false
                                            << QStringLiteral("mehr als 1 MB Ausgabe");
        // A 300 ms limit ends a five-second sleep well before the 10 s wait below.
        QTest::newRow("time is up") << QStringLiteral("sleep 5") << 300 << false << QStringLiteral("keine Antwort");
        QTest::newRow("no such program") << QStringLiteral("/nonexistent/helper") << 30000 << false
                                         << QStringLiteral("konnte nicht gestartet werden");
    }
    void tokenCommand()
    {
        QFETCH(QString, command);
        QFETCH(int, timeoutMs);
        QFETCH(bool, granted);
        QFETCH(QString, text);
        TokenCommand runner;
        std::optional<TokenOutcome> outcome;
        // Run returns at once and the callback fires later from the event loop. The callback
        // captures outcome by reference, so runner and outcome must outlive the wait.
        runner.Run(command, [&](const TokenOutcome& result) { outcome = result; }, timeoutMs);
        // Spins the event loop for up to 10 s until the callback has set outcome.
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 10000);
        QCOMPARE(outcome->kind == TokenOutcome::Kind::Granted, granted);
        if (granted)
            QCOMPARE(outcome->accessToken, text);
        else
            QVERIFY2(SignInFailureText(*outcome).contains(text), qPrintable(SignInFailureText(*outcome)));
    }
};

// A QCoreApplication is enough: nothing here needs widgets, but the QTRY wait and the token runner
// need its event loop.
QTEST_GUILESS_MAIN(OAuth2ProvidersTest)
#include "tst_oauth2_providers.moc"
