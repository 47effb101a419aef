// The main window as a whole: its start, every button, the banner, the About
// window. Offscreen; what would go to the desktop's opener is recorded.
#include "FakeTransport.h"
#include "WindowRig.h"
#include "ui/InfoForm.h"
#include "ui/LogView.h"
#include "ui/LoginForm.h"
#include "ui/WidgetMessageBox.h"
#include "util/DesktopShell.h"

#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A WindowRig whose transport is a FakeTransport the test can still reach, which records every URL
// handed to the shell's opener and starts the window without command line parameters.
struct ProgramRig : WindowRig {
    // The base receives ownership of this object through the unique_ptr, so this pointer owns
    // nothing and must not be deleted.
    FakeTransport* transport;
    // Every URL the program asked the desktop to open, in the order asked, so tests can compare
    // them instead of a browser starting.
    QList<QUrl> opened;

    // Delegates so that one FakeTransport object is both handed to the base and kept in the
    // transport member.
    ProgramRig()
        : ProgramRig(new FakeTransport)
    {
    }
    explicit ProgramRig(FakeTransport* fake)
        : WindowRig(std::unique_ptr<Transport>(fake))
        , transport(fake)
    {
        // Set before Load so that anything the start opens is captured; the lambda captures this,
        // so the rig has to outlive any later opening.
        app.Shell().SetOpener([this](const QUrl& url) { opened.append(url); });
        // An empty parameter list is a start without command line parameters, the state
        // startWithoutParameters checks.
        app.Window().Load({});
    }
    // Searches all descendants of the main window by object name and returns nullptr if there is
    // none; the tests dereference the result directly.
    QWidget* Child(const char* name) { return app.Window().findChild<QWidget*>(QLatin1String(name)); }
};

} // namespace

class ProgramWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // The real message box: Enter presses the request's default button,
    // Escape always answers "Nein".
    void messageBoxKeys_data()
    {
        // The answers are stored as ints, because MessageAnswer values go through the data table
        // cast to int.
        QTest::addColumn<int>("defaultAnswer");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        const int yes = int(MessageAnswer::Yes);
        const int no = int(MessageAnswer::No);
        QTest::newRow("default Nein, Enter") << no << int(Qt::Key_Return) << no;
        QTest::newRow("default Nein, Escape") << no << int(Qt::Key_Escape) << no;
        QTest::newRow("default Ja, Enter") << yes << int(Qt::Key_Return) << yes;
        // The row that tells Escape from Enter: the default is Ja, yet Escape still gives Nein.
        QTest::newRow("default Ja, Escape") << yes << int(Qt::Key_Escape) << no;
    }
    void messageBoxKeys()
    {
        QFETCH(int, defaultAnswer);
        QFETCH(int, key);
        QFETCH(int, answer);
        // The message box call below blocks in its own event loop, so the key press is queued on a
        // zero timer and reaches the box once it is the active modal widget.
        QTimer::singleShot(0, [key] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            QTest::keyClick(box, Qt::Key(key));
        });
        // With a null parent the box has no owner window; calling the seam shows it and returns
        // only after it is answered.
        const MessageBoxSeam seam = WidgetMessageBox(nullptr);
        // The last field of the request is the default answer taken from the data row.
        const MessageAnswer given = seam({MessageIcon::Question, MessageButtons::YesNo, QStringLiteral("Mailvane"),
                                          QStringLiteral("Frage?"), MessageAnswer(defaultAnswer)});
        QCOMPARE(int(given), answer);
    }

    void startWithoutParameters()
    {
        ProgramRig rig;
        MainWindow& window = rig.app.Window();
        QCOMPARE(window.windowTitle(), QStringLiteral("Mailvane"));
        QCOMPARE(window.size(), QSize(626, 415));
        QCOMPARE(rig.List()->model()->rowCount(), 0);
        // The log view named T starts with an empty store.
        QCOMPARE(window.findChild<LogView*>(QStringLiteral("T"))->Store().ByteSize(), 0);
        auto* bar = window.findChild<QProgressBar*>(QStringLiteral("TickBar"));
        QCOMPARE(bar->value(), 0);
        QCOMPARE(bar->minimum(), 0);
        // The tick bar runs from 0 to 120 and starts at 0.
        QCOMPARE(bar->maximum(), 120);
        QCOMPARE(bar->toolTip(), QStringLiteral("Zeit bis Time-Out"));
        // QTRY because focus only reaches the login button after the event loop has processed the
        // window being shown.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(rig.Button(0)));
        QVERIFY(rig.Button(0)->isEnabled());
        // Button 1, deleting marked mails, stays disabled until there is something to delete.
        QVERIFY(!rig.Button(1)->isEnabled());
        // Indices 7 to 19 are not checked here.
        for (int index : {2, 3, 4, 5, 6, 20, 21, 22})
            QVERIFY(rig.Button(index)->isEnabled());
        // Image1 is hidden while the banner Image2 is shown at the bottom left.
        QVERIFY(!rig.Child("Image1")->isVisible());
        QVERIFY(rig.Child("Image2")->isVisible());
        QCOMPARE(rig.Child("Image2")->geometry(), QRect(4, 342, 164, 38));
        QCOMPARE(rig.Child("Frame2")->property("title").toString(), QStringLiteral("Nachrichtenübersicht"));
        // A start without parameters neither connects nor shows any message.
        QVERIFY(rig.transport->connects.isEmpty());
        QVERIFY(rig.messages.isEmpty());
    }

    void buttonCaptionsAndPlaces()
    {
        ProgramRig rig;
        // Each entry is a button index, its caption (the ampersand marks the mnemonic letter) and
        // its geometry at the first size.
        const QList<std::tuple<int, QString, QRect>> buttons = {
            {0, "Bei &POP3-Server anmelden", {338, 332, 171, 25}}, {1, "Markierte Mails &löschen", {338, 364, 171, 25}},
            {2, "Aus&wahl löschen", {304, 188, 97, 20}},           {3, "&Alle auswählen", {404, 188, 89, 20}},
            {4, "Auswahl &umkehren", {496, 188, 113, 20}},         {5, "Auswahl der &Markierung hinzufügen", {116, 188, 185, 20}},
            {6, "Mar&kierung löschen", {8, 188, 105, 20}},         {20, "&Info", {516, 332, 49, 25}},
            {21, "&Hilfe", {572, 332, 49, 25}},                    {22, "&Ende", {516, 364, 105, 25}},
        };
        for (const auto& [index, caption, geometry] : buttons) {
            QCOMPARE(rig.Button(index)->text(), caption);
            QCOMPARE(rig.Button(index)->geometry(), geometry);
        }
        QCOMPARE(rig.List()->toolTip(), QStringLiteral("Eingabe = Auswahl, Doppelklick = Preview"));
    }

    void loginButtonOpensTheDialogModally()
    {
        ProgramRig rig;
        bool seen = false;
        // The zero timer runs inside the login dialog's own event loop; rejecting it lets click()
        // return.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<LoginForm*>(QApplication::activeModalWidget());
            seen = form && form->isModal();
            if (form)
                form->reject();
        });
        rig.Button(0)->click();
        QVERIFY(seen);
        // A rejected login dialog leads to no connection attempt.
        QVERIFY(rig.transport->connects.isEmpty());
    }

    void infoIsNotModalAndComesToTheFront()
    {
        ProgramRig rig;
        rig.Button(20)->click();
        InfoForm* info = rig.app.Window().Info();
        QVERIFY(info && info->isVisible() && !info->isModal());
        QCOMPARE(info->windowTitle(), QStringLiteral("Info über Mailvane"));
        // A second click reuses the open Info window rather than creating another InfoForm child.
        rig.Button(20)->click();
        QCOMPARE(rig.app.Window().Info(), info);
        QCOMPARE(rig.app.Window().findChildren<InfoForm*>().size(), 1);

        // Btn0, Btn1 and Btn4 each hand one URL to the opener, recorded in this order.
        info->findChild<QPushButton*>(QStringLiteral("Btn0"))->click();
        info->findChild<QPushButton*>(QStringLiteral("Btn1"))->click();
        info->findChild<QPushButton*>(QStringLiteral("Btn4"))->click();
        QCOMPARE(rig.opened.size(), 3);
        // Compared in PrettyDecoded form so that the spaces in the mail subject read as the plain
        // text SupportMailLink returns.
        QCOMPARE(rig.opened.at(0).toString(QUrl::PrettyDecoded), InfoForm::SupportMailLink());
        QVERIFY(InfoForm::SupportMailLink().startsWith(
            QStringLiteral("mailto:support@example.org?subject=Mailvane (V3.3.5) unter Windows ")));
        QCOMPARE(rig.opened.at(1), QUrl("https://www.example.org"));
        QCOMPARE(rig.opened.at(2), QUrl("https://www.example.org/ueber-uns"));

        info->findChild<QPushButton*>(QStringLiteral("Btn3"))->click();
        // QTRY because Info() becomes null only once the event loop has processed the closing.
        QTRY_VERIFY(!rig.app.Window().Info());
        rig.Button(20)->click(); // a fresh window
        QVERIFY(rig.app.Window().Info() && rig.app.Window().Info() != info);
    }

    void aboutText()
    {
        const QStringList lines = InfoForm::AboutText(2031).split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("Mailvane (V3.3.5) \u2013 Komplette eMail-Pflege ohne Download"));
        QVERIFY(lines.at(2).endsWith(QStringLiteral("2031 by Ortlund Tools")));
        QVERIFY(lines.at(4).startsWith(QStringLiteral("Verbesserungsvorschläge sind mir immer gern willkommen. "
                                                      "Weitere interessante Tools")));
        // Both sizes 480 pixels high give true, 800×600 gives false.
        QVERIFY(InfoForm::PlaceAtTopLeft({640, 480}));
        QVERIFY(!InfoForm::PlaceAtTopLeft({800, 600}));
        QVERIFY(InfoForm::PlaceAtTopLeft({1024, 480}));
    }

    void helpAndBanner()
    {
        ProgramRig rig;
        QTemporaryDir dir;
        QFile help(dir.filePath(QStringLiteral("hilfe.htm")));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        // The trailing slash matters because the help path is built as the program folder followed
        // by the file name.
        rig.app.Shell().SetProgramFolder(WithTrailingSlash(dir.path()));
        rig.Button(21)->click();
        QCOMPARE(rig.opened, QList<QUrl> {QUrl::fromLocalFile(dir.filePath("hilfe.htm"))});

        // The banner opens a web page and shows no message.
        QTest::mouseClick(rig.Child("Image2"), Qt::LeftButton);
        QCOMPARE(rig.opened.last(), QUrl("https://www.example.com/mailmagazin"));
        QVERIFY(rig.messages.isEmpty());
    }

    void endClosesWithoutQuit()
    {
        ProgramRig rig;
        // A connection is started and fed a +OK greeting, so a session is open when Ende is
        // pressed.
        rig.Start(QStringLiteral("pop.example.org"), 110, QStringLiteral("anna"), QStringLiteral("x"));
        rig.transport->Feed("+OK\r\n");
        // The Info window is opened so the test can check that Ende closes it as well.
        rig.Button(20)->click();
        QSignalSpy ended(&rig.app.Window(), &MainWindow::ProgramEndRequested);
        // Closes are counted from here on, since the start may already have closed the transport.
        const int closesBefore = rig.transport->closes;
        rig.Button(22)->click();
        QCOMPARE(ended.size(), 1);
        QVERIFY(rig.transport->closes > closesBefore);
        // Ende closes the connection without sending QUIT to the server.
        QVERIFY(!rig.transport->sent.contains(QStringLiteral("QUIT\r\n")));
        QVERIFY(!rig.app.Window().isVisible());
        QTRY_VERIFY(!rig.app.Window().Info());
        // The session watchdog is stopped after Ende.
        QVERIFY(!rig.app.Session().WatchdogRunning());
    }

    void closeBoxActsLikeEnd()
    {
        ProgramRig rig;
        QSignalSpy ended(&rig.app.Window(), &MainWindow::ProgramEndRequested);
        // Closing the window through its close box emits ProgramEndRequested once, as Ende does.
        rig.app.Window().close();
        QCOMPARE(ended.size(), 1);
    }

    void commandLineErrorOffersHelp()
    {
        auto* transport = new FakeTransport;
        // A plain WindowRig, so that Load is not first called with an empty list as ProgramRig's
        // constructor does.
        WindowRig rig {std::unique_ptr<Transport>(transport)};
        QList<QUrl> opened;
        rig.app.Shell().SetOpener([&opened](const QUrl& url) { opened.append(url); });
        QTemporaryDir dir;
        QFile help(dir.filePath(QStringLiteral("index.htm")));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        rig.app.Shell().SetProgramFolder(WithTrailingSlash(dir.path()));
        // The queued Ja answers the question shown for the parameter error, which leads to opening
        // index.htm from the program folder.
        rig.answers.push_back(MessageAnswer::Yes);
        // Two parameters are too few, so there is one message and no connection attempt.
        rig.app.Window().Load({QStringLiteral("nurzwei"), QStringLiteral("teile")});
        QCOMPARE(rig.messages.size(), 1);
        QVERIFY(rig.messages.first().text.contains(QStringLiteral("Es wurden nicht genügend Parameter angegeben.")));
        QCOMPARE(opened, QList<QUrl> {QUrl::fromLocalFile(dir.filePath("index.htm"))});
        QVERIFY(transport->connects.isEmpty());
    }
};

QTEST_MAIN(ProgramWindowTest)
#include "tst_program_window.moc"
