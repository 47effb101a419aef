// The login dialog, driven offscreen through the main window.
#include "ScriptedPop3Server.h"
#include "TestPorts.h"
#include "WhenDialogOpens.h"
#include "WindowRig.h"
#include "session/TcpTransport.h"
#include "ui/LoginForm.h"
#include "ui/MailvaneApp.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs `action` on the login dialog once it is open and modal.
void WhenDialogOpens(std::function<void(LoginForm*)> action)
{
    // Each test registers the action before calling app.OpenLogin(), and reads the flags that the
    // action sets only after OpenLogin() returns. That ordering only works because the dialog is
    // modal and the opening click comes back only once it closes.
    WhenDialogOpens<LoginForm>(std::move(action));
}

QLineEdit* Box(LoginForm* form, const char* name)
{
    // findChild matches the object name exactly and returns null when no child of the form has
    // that name.
    return form->findChild<QLineEdit*>(QLatin1String(name));
}

QPushButton* Button(LoginForm* form, int index)
{
    // Buttons are named "Btn" plus an index, so index 0 gives "Btn0". In these tests Btn0
    // confirms, Btn1 cancels and Btn2 opens the extra information box.
    return form->findChild<QPushButton*>(QStringLiteral("Btn%1").arg(index));
}

QByteArray SettingsFile()
{
    // Any file that cannot be opened, such as one that init() deleted, reads as the marker
    // "(none)". That lets a test assert that confirming or cancelling wrote nothing at all.
    QFile file(AppSettings::DefaultFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// A real TCP transport is used so that the dialog's confirmed data in enterMovesOnAndConfirms
// actually reaches the local scripted POP3 server.
struct App : WindowRig {
    App()
        : WindowRig(std::make_unique<TcpTransport>())
    {
    }
    // This calls the rig's own Button(0), the main window's button that opens the login dialog,
    // not the file-level helper that takes a form.
    void OpenLogin() { Button(0)->click(); }
};

} // namespace

class LoginDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // init() runs before every test function and every data row, so each one starts with
        // first-run defaults. The "(none)" comparisons rely on this.
        QFile::remove(AppSettings::DefaultFilePath());
    }

    void firstOpeningShowsTheExamples()
    {
        App app;
        bool checked = false;
        WhenDialogOpens([&](LoginForm* form) {
            QCOMPARE(form->windowTitle(), QStringLiteral("Mailvane: Anmeldungsdaten"));
            QCOMPARE(Box(form, "ServerNameTB")->text(), QStringLiteral("pop3.example.org"));
            QCOMPARE(Box(form, "PostfachNameTB")->text(), QStringLiteral("ihr.name@example.com"));
            QCOMPARE(Box(form, "PasswortTB")->text(), QString());
            QCOMPARE(Box(form, "PasswortTB")->echoMode(), QLineEdit::Password);
            // QTRY_ polls because the focus reaches the server box through the event loop after
            // the dialog shows.
            QTRY_COMPARE(QApplication::focusWidget(), Box(form, "ServerNameTB"));
            checked = true;
            // Cancelling ends the modal dialog so that OpenLogin() returns; the checks below then
            // prove that cancelling left no file, no session step and no message.
            Button(form, 1)->click();
        });
        app.OpenLogin();
        // Without this check, a dialog that never opened would skip every comparison inside the
        // action and still pass.
        QVERIFY(checked);
        QCOMPARE(SettingsFile(), QByteArray("(none)"));
        QCOMPARE(app.app.Session().SessionStep(), 0);
        QVERIFY(app.messages.isEmpty());
    }

    void enterMovesOnAndConfirms()
    {
        ScriptedPop3Server server;
        const quint16 port = FreeProgramPort();
        QVERIFY(server.Listen(port));
        // USER, PASS with its inner space, an empty UIDL and a refused LIST 1 make up the whole
        // expected run; the refusal of LIST 1 ends the listing.
        server.AddConversation(QStringLiteral("S: +OK\nC: USER anna\nS: +OK\nC: PASS Geheim 1\nS: +OK\n"
                                              "C: UIDL\nS: +OK\\r\\n.\n"
                                              "C: LIST 1\nS: -ERR no such message\n"));
        App app;
        WhenDialogOpens([&](LoginForm* form) {
            QLineEdit* serverBox = Box(form, "ServerNameTB");
            QTRY_COMPARE(QApplication::focusWidget(), serverBox);
            serverBox->clear();
            // The port is typed after a colon in the server box; it is saved apart as PORT, while
            // POP3 keeps only the host.
            QTest::keyClicks(serverBox, QStringLiteral("127.0.0.1:%1").arg(port));
            // Return in the server box moves the focus on instead of confirming, so the form stays
            // open.
            QTest::keyClick(serverBox, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), Box(form, "PostfachNameTB"));
            QVERIFY(form->isVisible());
            Box(form, "PostfachNameTB")->clear();
            // The leading space is typed on purpose: the server expects "USER anna", and MBOX must
            // be stored as "anna".
            QTest::keyClicks(Box(form, "PostfachNameTB"), QStringLiteral(" anna"));
            QTest::keyClick(Box(form, "PostfachNameTB"), Qt::Key_Enter);
            QCOMPARE(QApplication::focusWidget(), Box(form, "PasswortTB"));
            QTest::keyClicks(Box(form, "PasswortTB"), QStringLiteral("Geheim 1"));
            auto* security = form->findChild<QComboBox*>(QStringLiteral("SicherheitCB"));
            QCOMPARE(security->currentText(), QStringLiteral("Automatisch"));
            // Choosing "Keine" is stored as SECURITY "none", which fits the scripted server's
            // plain connection.
            security->setCurrentIndex(security->findText(QStringLiteral("Keine")));
            QTest::keyClick(Box(form, "PasswortTB"), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), Button(form, 0));
            QVERIFY(form->isVisible()); // Enter in the password box only moved on
            // Only Return on the focused confirm button accepts the form and starts the listing.
            QTest::keyClick(Button(form, 0), Qt::Key_Return);
        });
        app.OpenLogin();
        // The wait allows up to ten seconds, because this status appears only after LIST 1 is
        // refused at the end of the scripted run.
        QTRY_COMPARE_WITH_TIMEOUT(app.Status(), QStringLiteral(" Konto komplett eingelesen"), 10000);
        QCOMPARE(server.Problems(), QStringList());
        QVERIFY(app.messages.isEmpty());

        AppSettings& settings = app.app.Settings();
        QCOMPARE(settings.GetAppSetting("POP3", {}), QStringLiteral("127.0.0.1"));
        QCOMPARE(settings.GetAppSetting("PORT", {}), QString::number(port));
        QCOMPARE(settings.GetAppSetting("MBOX", {}), QStringLiteral("anna"));
        QCOMPARE(settings.GetAppSetting("SECURITY", {}), QStringLiteral("none"));
        // The password is kept only in the secret store, under a key built from mailbox, host and
        // port, never in the settings file.
        QVERIFY(!SettingsFile().contains("Geheim"));
        QCOMPARE(app.passwords->secrets.value(AccountSettings::PasswordKey("anna", "127.0.0.1", port)),
                 QStringLiteral("Geheim 1"));
    }

    void portOutOfRangeIsRefusedInTheDialog()
    {
        App app;
        const QByteArray before = SettingsFile();
        bool stayedOpen = false;
        WhenDialogOpens([&](LoginForm* form) {
            // 99999 is above 65535, so confirming must fail with an error box while keeping the
            // text as typed.
            Box(form, "ServerNameTB")->setText(QStringLiteral("pop.example.org:99999"));
            Box(form, "PasswortTB")->setText(QStringLiteral("geheim"));
            Button(form, 0)->click();
            // This state is captured right after the refused confirm, before cancelling closes the
            // dialog.
            stayedOpen = form->isVisible() && Box(form, "ServerNameTB")->text() == "pop.example.org:99999";
            QTRY_COMPARE(QApplication::focusWidget(), Box(form, "ServerNameTB"));
            Button(form, 1)->click();
        });
        app.OpenLogin();
        QVERIFY(stayedOpen);
        QCOMPARE(app.messages.size(), 1);
        QCOMPARE(app.messages.first().icon, MessageIcon::Error);
        QCOMPARE(app.messages.first().text,
                 QStringLiteral("Die Portnummer „99999“ ist ungültig. Erlaubt sind die Ports 1 bis 65535."));
        // The refused port wrote no settings, stored no secret and started no session.
        QCOMPARE(SettingsFile(), before);
        QVERIFY(app.passwords->secrets.isEmpty());
        QCOMPARE(app.app.Session().SessionStep(), 0);
    }

    // A server of a provider gets the browser suggested, which disables the
    // password box; the choice is kept per account, no token with it. A
    // provider without a client id says what is missing.
    void logonChoice_data()
    {
        QTest::addColumn<QString>("stored"); // LOGON before
        QTest::addColumn<QString>("typed");  // the server typed
        QTest::addColumn<bool>("browser");   // preselected
        QTest::newRow("provider's server typed") << QString() << "pop.gmail.com" << true;
        QTest::newRow("other server") << QString() << "pop.example.org" << false;
        // An empty typed server keeps the stored pop.gmail.com, so the stored LOGON alone decides.
        // Here "Passwort" wins over the provider's browser suggestion.
        QTest::newRow("password chosen before") << "Passwort" << "" << false;
        QTest::newRow("browser chosen before") << "OAuth2" << "" << true;
    }
    void logonChoice()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, browser);
        App app;
        // Every row starts with pop.gmail.com stored; Flush puts it on disk, so the dialog finds
        // it when it opens.
        app.app.Settings().SaveAppSetting("POP3", "pop.gmail.com");
        if (!stored.isEmpty())
            app.app.Settings().SaveAppSetting("LOGON", stored);
        app.app.Settings().Flush();
        WhenDialogOpens([&](LoginForm* form) {
            auto* logon = form->findChild<QComboBox*>(QStringLiteral("AnmeldungCB"));
            QCOMPARE(logon->count(), 2);
            QCOMPARE(logon->itemText(0), QStringLiteral("Passwort"));
            QCOMPARE(logon->itemText(1), QStringLiteral("Im Browser anmelden (OAuth2)"));
            if (!typed.isEmpty()) {
                // Resetting to Passwort first shows that typing the server is what selects the
                // browser, not anything left over. For example, typing pop.example.org keeps index
                // 0 and the password box enabled.
                logon->setCurrentIndex(0);
                Box(form, "ServerNameTB")->clear();
                QTest::keyClicks(Box(form, "ServerNameTB"), typed);
            }
            QCOMPARE(logon->currentIndex(), browser ? 1 : 0);
            QCOMPARE(Box(form, "PasswortTB")->isEnabled(), !browser);
            // The password text is set even while the box is disabled, so the browser rows can
            // check that it is stored nowhere.
            Box(form, "PasswortTB")->setText(QStringLiteral("Geheim 1"));
            Button(form, 0)->click();
        });
        app.OpenLogin();
        QCOMPARE(app.app.Settings().GetAppSetting("LOGON", {}), browser ? QStringLiteral("OAuth2") : QStringLiteral("Passwort"));
        QCOMPARE(app.app.Session().Account().Logon, browser ? LogonMethod::OAuth2 : LogonMethod::Password);
        if (!browser)
            return;
        QVERIFY(app.passwords->secrets.isEmpty()); // the box's text goes nowhere
        QVERIFY(!SettingsFile().contains("Geheim"));
        // This build has no client id for Google, and no file names one.
        QTRY_COMPARE(app.messages.size(), 1);
        QVERIFY(app.messages.first().text.contains(QStringLiteral("„Google“")));
        QVERIFY(app.messages.first().text.contains(QStringLiteral("oauth2-providers.ini")));
        QCOMPARE(app.app.Session().SessionStep(), 0); // nothing was sent
        // The logon button is enabled again so the user can try once more after the failed browser
        // sign-in.
        QVERIFY(app.Button(0)->isEnabled());
    }

    void leavingChangesNothing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Abbruch") << "cancel";
        QTest::newRow("close box") << "close";
        QTest::newRow("Zusatzinfo, Escape, then Abbruch") << "info";
    }
    void leavingChangesNothing()
    {
        QFETCH(QString, way);
        App app;
        app.app.Settings().SaveAppSetting("POP3", "stored.example.org");
        app.app.Settings().SaveAppSetting("PORT", "995");
        app.app.Settings().Flush();
        const QByteArray before = SettingsFile();
        // The session account is set to values that differ from the stored ones, so a session
        // copied from the form or from the settings would show up.
        app.app.Session().Account() = {QStringLiteral("before.example.org"), 110, QStringLiteral("vorher"), {}};

        WhenDialogOpens([&](LoginForm* form) {
            // The stored server and port are shown joined as "host:port".
            QCOMPARE(Box(form, "ServerNameTB")->text(), QStringLiteral("stored.example.org:995"));
            Box(form, "ServerNameTB")->setText(QStringLiteral("other.example.org"));
            Box(form, "PasswortTB")->setText(QStringLiteral("neu"));
            if (way == QLatin1String("cancel")) {
                Button(form, 1)->click();
            } else if (way == QLatin1String("close")) {
                form->close();
            } else {
                // Btn2 shows the Zusatzinfo box, which the rig records, while the dialog itself
                // stays open.
                Button(form, 2)->click();
                QVERIFY(form->isVisible());
                // Escape leaves the dialog open, so the test must still leave it through Abbruch.
                QTest::keyClick(form, Qt::Key_Escape);
                QVERIFY(form->isVisible());
                Button(form, 1)->click();
            }
        });
        app.OpenLogin();
        QCOMPARE(SettingsFile(), before);
        QCOMPARE(app.app.Session().Account().ServerName, QStringLiteral("before.example.org"));
        QCOMPARE(app.app.Session().Account().MailboxName, QStringLiteral("vorher"));
        QVERIFY(app.passwords->secrets.isEmpty());
        QCOMPARE(app.app.Session().SessionStep(), 0);
        if (way == QLatin1String("info")) {
            QCOMPARE(app.messages.size(), 1);
            QCOMPARE(app.messages.first().icon, MessageIcon::Information);
            // The information text uses "\r\r" as its paragraph break and is compared character
            // for character.
            QCOMPARE(app.messages.first().text,
                     QStringLiteral("Zusatzinfo:\r\r"
                                    "Normalerweise verläuft die Kommunikation zwischen POP3-Client und Server über "
                                    "den Port 110, auf den das Programm auch standardmäßig eingestellt ist.\r\r"
                                    "Nichtsdestotrotz können Sie Ihr Mailkonto (falls nötig) auch über einen anderen "
                                    "Port ansteuern. Geben Sie direkt nach dem Server-Namen einen Doppelpunkt ein, "
                                    "gefolgt von der zu verwendenden Portnummer.\r\r"
                                    "Hier ein Beispiel für den Port 3125:\r\r"
                                    "pop3.example.org:3125"));
        } else {
            QVERIFY(app.messages.isEmpty());
        }
    }
};

// QTEST_MAIN supplies main with an application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(LoginDialogTest)
#include "tst_login_dialog.moc"
