// The sign-in in the browser end to end: the real program, a real Dovecot
// that checks the bearer tokens itself (JWTs signed here), and a provider of
// the test's own on 127.0.0.1 whose pages a following "browser" walks
// through. The secret store is the one in memory (tst_keychain covers the
// real one).
#include "DovecotFixture.h"
#include "FakeOAuth2Server.h"
#include "RecordingTcpTransport.h"
#include "WindowRig.h"
#include "messages/MessageTable.h"
#include "settings/AppSettings.h"
#include "signin/OAuth2Access.h"
#include "ui/LogView.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

const QString Complete = QStringLiteral(" Konto komplett eingelesen");
const QByteArray Key = "mailvane-test-signing-key-0123456789";
// A short name keeps a token logon with OAUTHBEARER within one AUTH line.
const QString User = QStringLiteral("mv");

QDateTime InAnHour()
{
    return QDateTime::currentDateTimeUtc().addSecs(3600);
}

// Dovecot, the provider, and the provider's entry in a file of the test's own.
struct OAuth2World {
    DovecotFixture dovecot;
    FakeOAuth2Server provider;
    QTemporaryDir folder;
    QString mechanism;
    int padding = 0;

    bool Start(int messages)
    {
        dovecot.UseOAuth2(Key);
        provider.issueAccessToken = [this] { return dovecot.SignedToken(User, InAnHour(), padding); };
        if (!dovecot.Start(GenerateMessages(messages)) || !provider.Start())
            return false;
        QFile file(folder.filePath(QStringLiteral("oauth2-providers.ini")));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral("[Test]\nAuthorizationUrl=%1\nTokenUrl=%2\nClientId=%3\nScope=pop offline_access\n"
                                  "Servers=127.0.0.1\nMechanism=%4\n")
                       .arg(provider.AuthorizationUrl(), provider.TokenUrl(), provider.ClientId(), mechanism)
                       .toUtf8());
        return true;
    }
};

// One run of the program: started as "mailvane --oauth2 127.0.0.1:PORT mailvane".
struct ProgramRun : WindowRig {
    FollowingBrowser browser;

    ProgramRun(OAuth2World& world, const QMap<QString, QString>& secrets = {})
        : WindowRig(std::make_unique<RecordingTcpTransport>())
    {
        passwords->secrets = secrets;
        app.Providers() = OAuth2Providers({world.folder.path()});
        app.Browser().SetOpenBrowser([this](const QUrl& url) { browser.Open(url); });
        app.Trust().AllowClearText(QStringLiteral("127.0.0.1"), world.dovecot.Port(), LogonMethod::OAuth2);
        app.Window().Load({QStringLiteral("--oauth2"), QStringLiteral("127.0.0.1:%1").arg(world.dovecot.Port()),
                           User});
    }
    bool Listed(int rows)
    {
        const auto failed = [&] {
            return std::any_of(messages.begin(), messages.end(),
                               [](const MessageRequest& message) { return message.icon == MessageIcon::Error; });
        };
        return QTest::qWaitFor([&] { return Status() == Complete || failed(); }, 30000) && Status() == Complete
            && app.Table().NumberOfRows() == rows;
    }
    const QStringList& Sent() { return static_cast<RecordingTcpTransport&>(app.Connection()).sent; }
    QString LogText() { return app.Window().findChild<LogView*>(QStringLiteral("T"))->Store().Text(); }
    QString RefreshKey(const OAuth2World& world)
    {
        return OAuth2Access::RefreshTokenKey(
            {.ServerName = QStringLiteral("127.0.0.1"), .ServerPort = world.dovecot.Port(), .MailboxName = User});
    }
};

QByteArray SettingsFile()
{
    QFile file(AppSettings::DefaultFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class DovecotOAuth2Test : public QObject
{
    Q_OBJECT

private slots:
    // First run: the browser; second run: the stored refresh token, no browser.
    void signInThenRefreshOnTheNextStart()
    {
        OAuth2World world;
        QVERIFY2(world.Start(4), qPrintable(world.dovecot.ErrorText()));
        QMap<QString, QString> kept;
        {
            ProgramRun first(world);
            QVERIFY2(first.Listed(4), qPrintable(first.MessageTexts().join('\n') + first.Status()));
            QCOMPARE(first.browser.opened, 1);
            QCOMPARE(world.provider.faults, QStringList());
            QCOMPARE(first.passwords->secrets.keys(), QStringList {first.RefreshKey(world)});
            QCOMPARE(first.passwords->secrets.first(), world.provider.issuedRefreshTokens.value(0));
            const QString access = world.provider.issuedAccessTokens.value(0);
            const QString refresh = world.provider.issuedRefreshTokens.value(0);
            for (const QString& secret : {access, refresh}) {
                QVERIFY(!first.LogText().contains(secret));
                QVERIFY(!SettingsFile().contains(secret.toUtf8()));
            }
            QVERIFY(first.LogText().contains(QStringLiteral("AUTH OAUTHBEARER <hidden>\r\n")));
            kept = first.passwords->secrets;
        }
        ProgramRun second(world, kept);
        QVERIFY(second.Listed(4));
        QCOMPARE(second.browser.opened, 0);
        QCOMPARE(world.provider.refreshes, 1);
        QCOMPARE(second.passwords->secrets.first(), world.provider.issuedRefreshTokens.value(1));
        QCOMPARE(second.messages.size(), 0);
    }

    // A token the server refuses is replaced once by a refresh; a refresh
    // token the provider refuses leads to the browser, with a word why.
    void refusedTokens_data()
    {
        QTest::addColumn<bool>("expiredAccess");
        QTest::addColumn<bool>("revokedRefresh");
        QTest::newRow("expired access token") << true << false;
        QTest::newRow("refused refresh token") << false << true;
    }
    void refusedTokens()
    {
        QFETCH(bool, expiredAccess);
        QFETCH(bool, revokedRefresh);
        OAuth2World world;
        QVERIFY2(world.Start(3), qPrintable(world.dovecot.ErrorText()));
        int issued = 0;
        world.provider.issueAccessToken = [&] {
            // The first one has run out already, whatever the provider says.
            const bool expired = expiredAccess && issued++ == 0;
            return world.dovecot.SignedToken(User, expired ? QDateTime::currentDateTimeUtc().addSecs(-60) : InAnHour());
        };
        QMap<QString, QString> kept;
        if (revokedRefresh) {
            ProgramRun earlier(world);
            QVERIFY(earlier.Listed(3));
            kept = earlier.passwords->secrets;
            world.provider.RevokeRefreshTokens();
        }
        ProgramRun run(world, kept);
        QVERIFY2(run.Listed(3), qPrintable(run.MessageTexts().join('\n') + run.Status()));
        QCOMPARE(run.browser.opened, 1);
        QCOMPARE(world.provider.refreshes, 1);
        QCOMPARE(run.Sent().filter(QStringLiteral("AUTH ")).size(), expiredAccess ? 2 : 1);
        if (revokedRefresh) {
            QCOMPARE(run.messages.size(), 1);
            QVERIFY(run.messages.first().text.contains(QStringLiteral("gilt nicht mehr")));
            QVERIFY(run.messages.first().text.contains(QStringLiteral("im Browser")));
        } else {
            QCOMPARE(run.messages.size(), 0);
            QVERIFY(run.LogText().contains(QStringLiteral("Zugangsschlüssel abgelehnt")));
        }
    }

    // A refresh the provider cannot answer now (busy, not "invalid_grant"):
    // told, the stored refresh token kept for the next try, no browser.
    void refreshFailingForAnotherReasonKeepsTheToken()
    {
        OAuth2World world;
        QVERIFY2(world.Start(3), qPrintable(world.dovecot.ErrorText()));
        world.provider.issueAccessToken = [&] { return world.dovecot.SignedToken(User, InAnHour()); };
        QMap<QString, QString> kept;
        {
            ProgramRun earlier(world);
            QVERIFY(earlier.Listed(3));
            kept = earlier.passwords->secrets;
        }
        QVERIFY(!kept.isEmpty());
        world.provider.refreshError = "temporarily_unavailable";
        ProgramRun run(world, kept);
        QTRY_COMPARE_WITH_TIMEOUT(run.messages.size(), 1, 20000);
        QVERIFY2(run.messages.first().text.contains(QStringLiteral("temporarily_unavailable")),
                 qPrintable(run.messages.first().text));
        QCOMPARE(run.browser.opened, 0);
        QCOMPARE(run.passwords->secrets, kept);
        QVERIFY(run.Sent().filter(QStringLiteral("AUTH ")).isEmpty());
    }

    // Refused again after the one refresh: told with what Dovecot said in its
    // error continuation, and not tried a third time.
    void refusedAfterRefreshIsShown_data()
    {
        QTest::addColumn<QString>("mechanism");
        QTest::addColumn<QString>("serverError");
        QTest::newRow("XOAUTH2") << "XOAUTH2" << R"("status":"401")";
        QTest::newRow("OAUTHBEARER") << "OAUTHBEARER" << R"("status":"invalid_token")";
    }
    void refusedAfterRefreshIsShown()
    {
        QFETCH(QString, mechanism);
        QFETCH(QString, serverError);
        OAuth2World world;
        world.mechanism = mechanism;
        QVERIFY2(world.Start(1), qPrintable(world.dovecot.ErrorText()));
        world.provider.issueAccessToken = [&] {
            return world.dovecot.SignedToken(User, QDateTime::currentDateTimeUtc().addSecs(-60));
        };
        ProgramRun run(world);
        QTRY_COMPARE_WITH_TIMEOUT(run.messages.size(), 1, 30000);
        QVERIFY(run.messages.first().text.contains(mechanism));
        QVERIFY2(run.messages.first().text.contains(serverError), qPrintable(run.messages.first().text));
        QCOMPARE(run.Sent().filter(QStringLiteral("AUTH ")).size(), 2);
        QCOMPARE(world.provider.refreshes, 1);
        QCOMPARE(run.browser.opened, 1);
        QTest::qWait(300);
        QCOMPARE(run.Sent().filter(QStringLiteral("AUTH ")).size(), 2);
        QVERIFY(run.Button(0)->isEnabled());
    }

    // The connection ended after the listing, and the token has run out
    // when the user deletes: one refresh, and the deletion goes on with the
    // marked rows once the user confirms them again (the sign-in may take
    // minutes, and the marks may change meanwhile).
    void deletionAfterNewLogonWithARefusedToken()
    {
        OAuth2World world;
        QVERIFY2(world.Start(5), qPrintable(world.dovecot.ErrorText()));
        int issued = 0;
        world.provider.issueAccessToken = [&] {
            const int seconds = issued++ == 0 ? 3 : 3600; // the provider says an hour all the same
            return world.dovecot.SignedToken(User, QDateTime::currentDateTimeUtc().addSecs(seconds));
        };
        ProgramRun run(world);
        QVERIFY(run.Listed(5));
        MessageTable& table = run.app.Table();
        for (int position : {2, 4})
            table.SetMarked(position, true);
        QVERIFY(world.dovecot.EndConnections() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(run.Status().startsWith(QStringLiteral(" Die Verbindung zum Server wurde beendet")), 10000);
        QTest::qWait(4000); // the first token has run out
        run.answers.push_back(MessageAnswer::Yes);
        run.answers.push_back(MessageAnswer::Yes);
        run.Button(1)->click();
        QVERIFY2(run.Listed(3), qPrintable(run.MessageTexts().join('\n') + run.Status()));
        QCOMPARE(world.dovecot.RemainingSequences(), (QList<int> {1, 3, 5}));
        QCOMPARE(world.provider.refreshes, 1);
        QCOMPARE(run.browser.opened, 1);
        const QString question = QStringLiteral("Alle markierten Nachrichten löschen?");
        QCOMPARE(run.MessageTexts(), (QStringList {question, question}));
    }

    // Both mechanisms, with the response on the AUTH line and, for a long
    // token, on a line of its own after "+ ".
    void mechanismsAgainstDovecot_data()
    {
        QTest::addColumn<QString>("mechanism");
        QTest::addColumn<int>("padding");
        QTest::newRow("XOAUTH2, one line") << "XOAUTH2" << 0;
        QTest::newRow("XOAUTH2, two lines") << "XOAUTH2" << 1200;
        QTest::newRow("OAUTHBEARER, one line") << "OAUTHBEARER" << 0;
        QTest::newRow("OAUTHBEARER, two lines") << "OAUTHBEARER" << 1200;
    }
    void mechanismsAgainstDovecot()
    {
        QFETCH(QString, mechanism);
        QFETCH(int, padding);
        OAuth2World world;
        world.mechanism = mechanism;
        world.padding = padding;
        QVERIFY2(world.Start(2), qPrintable(world.dovecot.ErrorText()));
        ProgramRun run(world);
        QVERIFY2(run.Listed(2), qPrintable(run.MessageTexts().join('\n') + run.Status()));
        const QStringList auth = run.Sent().filter(QStringLiteral("AUTH "));
        QCOMPARE(auth.size(), 1);
        if (padding > 0)
            QCOMPARE(auth.first(), QStringLiteral("AUTH %1\r\n").arg(mechanism));
        else
            QVERIFY(auth.first().startsWith(QStringLiteral("AUTH %1 ").arg(mechanism)));
        QVERIFY(run.LogText().contains(QStringLiteral("AUTH %1").arg(mechanism)));
        QVERIFY(!run.LogText().contains(world.provider.issuedAccessTokens.value(0)));
    }

    // The rows of account A are kept after the connection ended; the user
    // then starts account B and declines its sign-in. When A's server refuses
    // A's expired token, the one renewal is A's own (its refresh token), not
    // a sign-in for B whose token would go to A's server.
    void renewedTokenIsTheRowsAccounts()
    {
        OAuth2World world;
        QVERIFY2(world.Start(5), qPrintable(world.dovecot.ErrorText()));
        int issued = 0;
        world.provider.issueAccessToken = [&] {
            const int seconds = issued++ == 0 ? 3 : 3600;
            return world.dovecot.SignedToken(User, QDateTime::currentDateTimeUtc().addSecs(seconds));
        };
        ProgramRun run(world);
        QVERIFY(run.Listed(5));
        for (int position : {2, 4})
            run.app.Table().SetMarked(position, true);
        QVERIFY(world.dovecot.EndConnections() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(run.Status().startsWith(QStringLiteral(" Die Verbindung zum Server wurde beendet")), 10000);

        run.browser.alterRedirect = DeclinedRedirect;
        run.app.Window().Load({QStringLiteral("--oauth2"), QStringLiteral("127.0.0.1:%1").arg(world.dovecot.Port()),
                               QStringLiteral("bert")});
        QTRY_COMPARE_WITH_TIMEOUT(run.browser.opened, 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!run.messages.isEmpty(), 10000); // why B has no token
        run.messages.clear();
        run.browser.alterRedirect = nullptr;
        QCOMPARE(run.app.Table().NumberOfRows(), 5);

        QTest::qWait(4000); // A's first token has run out
        run.answers.push_back(MessageAnswer::Yes);
        run.answers.push_back(MessageAnswer::Yes);
        run.Button(1)->click();
        QVERIFY2(run.Listed(3), qPrintable(run.MessageTexts().join('\n') + run.Status()));
        QCOMPARE(world.dovecot.RemainingSequences(), (QList<int> {1, 3, 5}));
        QCOMPARE(world.provider.refreshes, 1);
        QCOMPARE(world.provider.codeExchanges, 1);
        QCOMPARE(run.browser.opened, 2);
        QCOMPARE(run.passwords->secrets.keys(), QStringList {run.RefreshKey(world)});
    }
};

QTEST_MAIN(DovecotOAuth2Test)
#include "tst_dovecot_oauth2.moc"
