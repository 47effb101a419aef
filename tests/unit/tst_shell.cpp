/*
 * Tests the desktop helpers: finding the help page around the program folder and opening it,
 * deciding when a file counts as present, and the small path, URL, centring and version functions.
 * DesktopShell is given the program folder and a function that receives each URL to open.
 * ShowOnlineHelp also takes a function that receives each message box and returns its answer. The
 * tests record both in lists, so no browser starts and no dialog appears. onlineHelp builds a
 * throwaway bin/ and share/mailvane/ tree for each row and checks which single file, if any, was
 * handed over.
 */
#include "util/Centering.h"
#include "util/DesktopShell.h"
#include "util/VersionInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates an empty file, which the QFile closes when it goes out of scope. A failing QVERIFY here
// records the failure but returns only from Touch, so the calling test carries on.
void Touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class ShellTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows trace the search order for the page named in "page": beside the program first, then
    // in ../share/mailvane/, then index.htm beside the program, and otherwise the message. A
    // folder with the right name does not count, and case matters ("Hilfe.htm" is not found). When
    // "help.htm" is asked for, an existing "hilfe.htm" is not taken; index.htm is.
    void onlineHelp_data()
    {
        QTest::addColumn<QStringList>("files");   // what the program folder holds
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("opened");      // empty: the message instead
        QTest::addColumn<QString>("page");        // the help page of the interface's language
        QTest::newRow("both") << QStringList {"hilfe.htm", "index.htm"} << QStringList() << "hilfe.htm" << "hilfe.htm";
        QTest::newRow("only index.htm") << QStringList {"index.htm"} << QStringList() << "index.htm" << "hilfe.htm";
        QTest::newRow("neither") << QStringList() << QStringList() << "" << "hilfe.htm";
        QTest::newRow("a folder called hilfe.htm") << QStringList {"index.htm"} << QStringList {"hilfe.htm"}
                                                   << "index.htm" << "hilfe.htm";
        QTest::newRow("other case is another file") << QStringList {"Hilfe.htm"} << QStringList() << "" << "hilfe.htm";
        QTest::newRow("installed: share/mailvane beside bin")
            << QStringList {"../share/mailvane/hilfe.htm", "index.htm"} << QStringList() << "../share/mailvane/hilfe.htm" << "hilfe.htm";
        QTest::newRow("beside the program first")
            << QStringList {"hilfe.htm", "../share/mailvane/hilfe.htm"} << QStringList() << "hilfe.htm" << "hilfe.htm";
        QTest::newRow("English beside the program")
            << QStringList {"hilfe.htm", "help.htm"} << QStringList() << "help.htm" << "help.htm";
        QTest::newRow("English installed")
            << QStringList {"../share/mailvane/hilfe.htm", "../share/mailvane/help.htm"} << QStringList()
            << "../share/mailvane/help.htm" << "help.htm";
        QTest::newRow("English missing: index.htm") << QStringList {"hilfe.htm", "index.htm"} << QStringList()
                                                    << "index.htm" << "help.htm";
    }
    void onlineHelp()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QFETCH(QString, opened);
        QFETCH(QString, page);
        // The program stands in bin/ of the temporary folder.
        QTemporaryDir root;
        // Both folders exist so that the rows' "../share/mailvane/..." names, resolved against
        // bin/, land inside the temporary root.
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("share/mailvane")));
        const QDir dir(root.filePath(QStringLiteral("bin")));
        for (const QString& file : files)
            Touch(dir.filePath(file));
        for (const QString& folder : folders)
            QDir(dir.path()).mkdir(folder);
        QList<QUrl> urls;
        QStringList boxes;
        // The URL sink collects every URL opened. The bin/ folder, given a trailing slash, is
        // passed as the program folder.
        DesktopShell shell([&urls](const QUrl& url) { urls.append(url); }, WithTrailingSlash(dir.path()));
        shell.SetHelpPage(page);
        // No page path is given and false is passed, so the shell does the search itself. Every
        // box is answered Ok and its text is kept.
        shell.ShowOnlineHelp({}, false, [&boxes](const MessageRequest& request) {
            boxes.append(request.text);
            return MessageAnswer::Ok;
        });
        if (opened.isEmpty()) {
            QVERIFY(urls.isEmpty());
            QCOMPARE(boxes, QStringList {"Die Online-Hilfe konnte leider nicht gefunden werden ..."});
        } else {
            // The expected path goes through QDir::cleanPath, so "bin/../share/..." becomes
            // "share/...". The shell must hand over exactly one URL, and it must be the cleaned
            // path.
            QCOMPARE(urls, QList<QUrl> {QUrl::fromLocalFile(QDir::cleanPath(dir.filePath(opened)))});
            QVERIFY(boxes.isEmpty());
        }
    }

    // An explicit existing page passed with true is opened once, and a box then says it was sent
    // to the browser.
    void announcedHelpSaysSo()
    {
        QTemporaryDir dir;
        Touch(dir.filePath("eigene.htm"));
        QList<QUrl> urls;
        QStringList boxes;
        DesktopShell shell([&urls](const QUrl& url) { urls.append(url); }, WithTrailingSlash(dir.path()));
        shell.ShowOnlineHelp(dir.filePath("eigene.htm"), true, [&boxes](const MessageRequest& request) {
            boxes.append(request.text);
            return MessageAnswer::Ok;
        });
        QCOMPARE(urls.size(), 1);
        QCOMPARE(boxes, QStringList {"HTML-Hilfetext wurde an den Standard-Browser geschickt ..."});
    }

    void fileExists()
    {
        QTemporaryDir dir;
        Touch(dir.filePath("a.htm"));
        Touch(dir.filePath(".versteckt.htm"));
        QVERIFY(FileExists(dir.filePath("a.htm")));
        QVERIFY(!FileExists(dir.filePath(".versteckt.htm"))); // hidden
        QVERIFY(!FileExists(dir.path()));                     // a folder
        QVERIFY(!FileExists(dir.filePath("fehlt.htm")));
        QVERIFY(!FileExists(QString()));
        QVERIFY(!FileExists(QStringLiteral("/proc/nicht/da/x")));
        // A wildcard name counts as present when a visible file matches it: "*.htm" finds a.htm,
        // while "*.txt" matches nothing.
        QVERIFY(FileExists(dir.filePath("*.htm")));
        QVERIFY(!FileExists(dir.filePath("*.txt")));
    }

    void trailingSlash()
    {
        // A slash is added only when one is missing, and an empty path becomes "/".
        QCOMPARE(WithTrailingSlash(QStringLiteral("/opt/mailvane")), QStringLiteral("/opt/mailvane/"));
        QCOMPARE(WithTrailingSlash(QStringLiteral("/")), QStringLiteral("/"));
        QCOMPARE(WithTrailingSlash(QString()), QStringLiteral("/"));
        QVERIFY(ProgramFolder().endsWith(QLatin1Char('/')));
    }

    void targetsForTheDesktop()
    {
        // A bare host and path gets the https scheme, and an absolute path becomes a file URL. A
        // mailto link comes back unchanged when printed decoded, spaces and parentheses included.
        QCOMPARE(DesktopShell::UrlFor(QStringLiteral("www.example.org/x")), QUrl("https://www.example.org/x"));
        QCOMPARE(DesktopShell::UrlFor(QStringLiteral("/opt/hilfe.htm")), QUrl::fromLocalFile("/opt/hilfe.htm"));
        const QString mail = QStringLiteral("mailto:support@example.org?subject=Mailvane (V3.3.5) unter Windows 5.1.2600");
        QCOMPARE(DesktopShell::UrlFor(mail).toString(QUrl::PrettyDecoded), mail);
    }

    void centring()
    {
        // The expected values are the first size minus the second, halved with C++ integer
        // division, which cuts toward zero. For example, (1611 − 1000) / 2 = 305 and (985 − 1000)
        // / 2 = −7. The result goes negative when the second size is larger.
        QCOMPARE(CenteredPosition(1600, 1000), 300);
        QCOMPARE(CenteredPosition(1611, 1000), 305);
        QCOMPARE(CenteredPosition(985, 1000), -7);
    }

    void versions()
    {
        // The version text starts with a space so it can follow a name directly.
        QCOMPARE(VersionText(), QStringLiteral(" (V3.3.5)"));
        // Only the low 16 bits of the build number are kept. 0x040A08AE gives 0x08AE = 2222, and
        // 65535 + 77 = 65612 gives 65612 − 65536 = 76, while 40000 fits and stays as it is.
        QCOMPARE(OsVersionText(PackOsVersion(4, 10, 0x040A08AE, 1)), QStringLiteral("4.10.2222"));
        QCOMPARE(OsVersionText(PackOsVersion(5, 1, 2600, 2)), QStringLiteral("5.1.2600"));
        QCOMPARE(OsVersionText(PackOsVersion(5, 1, 40000, 2)), QStringLiteral("5.1.40000"));
        QCOMPARE(OsVersionText(PackOsVersion(6, 1, 65535 + 77, 2)), QStringLiteral("6.1.76")); // low 16 bits
        // Without arguments the running system's version is read, so only its shape, two dots, can
        // be checked.
        QVERIFY(OsVersionText().count(QLatin1Char('.')) == 2);
    }
};

// Runs the slots under a QCoreApplication without a display. The .moc include supplies the
// meta-object code for the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(ShellTest)
#include "tst_shell.moc"
