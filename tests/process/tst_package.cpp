// The Debian package as a user gets it: unpacked into a temporary folder, the
// program its menu entry names starts offscreen through its command line and
// lists the Dovecot fixture's mailbox; the online help is found where the
// package puts it.
#include "DovecotFixture.h"
#include "settings/AppSettings.h"
#include "settings/ServerTrustSettings.h"
#include "util/DesktopShell.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class PackageTest : public QObject
{
    Q_OBJECT

private slots:
    void unpackedProgramListsAndFindsItsHelp()
    {
        const QStringList packages = QDir(QStringLiteral(MAILVANE_PACKAGE_FOLDER))
                                         .entryList({QStringLiteral("mailvane_*.deb")}, QDir::Files);
        QVERIFY2(packages.size() == 1, "no package: the test command builds it (scripts/check-package.sh)");
        QTemporaryDir root;
        QProcess unpack;
        unpack.start(QStringLiteral("dpkg-deb"),
                     {QStringLiteral("-x"), QStringLiteral(MAILVANE_PACKAGE_FOLDER "/") + packages.first(), root.path()});
        QVERIFY(unpack.waitForFinished(60000) && unpack.exitCode() == 0);

        // The menu entry's Exec line names the program in /usr/bin.
        QSettings entry(root.filePath(QStringLiteral("usr/share/applications/mailvane.desktop")), QSettings::IniFormat);
        const QString exec = entry.value(QStringLiteral("Desktop Entry/Exec")).toString();
        QCOMPARE(exec, QStringLiteral("mailvane"));
        const QString program = root.filePath(QStringLiteral("usr/bin/") + exec);
        QVERIFY(QFileInfo(program).isExecutable());

        // The help lookup of the unpacked tree.
        QList<QUrl> opened;
        DesktopShell shell([&opened](const QUrl& url) { opened.append(url); }, QFileInfo(program).absolutePath() + '/');
        shell.ShowOnlineHelp({}, false, [](const MessageRequest&) { return MessageAnswer::Ok; });
        QCOMPARE(opened, QList<QUrl> {QUrl::fromLocalFile(root.filePath(QStringLiteral("usr/share/mailvane/hilfe.htm")))});

        // Started as the command line documents it, the password on standard input.
        DovecotFixture dovecot;
        QVERIFY2(dovecot.Start(GenerateMessages(3)), qPrintable(dovecot.ErrorText()));
        {
            AppSettings settings; // the store the program sees (this test's settings folder)
            QVERIFY(ServerTrustSettings(settings).AllowClearText(QStringLiteral("127.0.0.1"), dovecot.Port()));
        }
        QProcess mailvane;
        mailvane.setProcessChannelMode(QProcess::ForwardedChannels);
        mailvane.start(program, {QStringLiteral("127.0.0.1:%1").arg(dovecot.Port()), dovecot.User(), QStringLiteral("-")});
        QVERIFY(mailvane.waitForStarted(10000));
        mailvane.write(dovecot.Password().toUtf8() + '\n');
        mailvane.closeWriteChannel();
        QTRY_VERIFY_WITH_TIMEOUT(dovecot.LogText().contains(QStringLiteral("Login: user=<mailvane>")), 20000);
        // The listing reads every message with TOP; the server counts them
        // when the connection ends.
        QTest::qWait(1500);
        mailvane.kill();
        mailvane.waitForFinished(5000);
        QTRY_VERIFY_WITH_TIMEOUT(QRegularExpression(QStringLiteral("top=3/\\d+")).match(dovecot.LogText()).hasMatch(),
                                 10000);
        QCOMPARE(dovecot.RemainingSequences(), (QList<int> {1, 2, 3}));
    }
};

QTEST_GUILESS_MAIN(PackageTest)
#include "tst_package.moc"
