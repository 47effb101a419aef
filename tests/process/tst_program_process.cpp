// The built program as a user starts it: a process with the account on its
// command line and the password on standard input, against a scripted server.
#include "ScriptedPop3Server.h"
#include "settings/AppSettings.h"
#include "settings/ServerTrustSettings.h"

#include <QProcess>
#include <QTest>

class ProgramProcessTest : public QObject
{
    Q_OBJECT

private slots:
    // "-" reads the password from standard input: it stays out of the process
    // list, and may even hold a blank. The consent to clear text for the
    // server is read from the settings store, as the demo mailbox records it.
    void passwordFromStandardInput()
    {
        ScriptedPop3Server server;
        QVERIFY(server.Listen());
        server.AddConversation(QStringLiteral("S: +OK ready\nC: CAPA\nS: +OK\\r\\nUSER\\r\\n.\n"
                                              "C: USER anna\nS: +OK\nC: PASS Geheim 1\nS: +OK Logged in.\n"
                                              "C: LIST 1\nS: -ERR no such message\n"));
        {
            AppSettings settings; // the same store the program sees (this test's settings folder)
            QVERIFY(ServerTrustSettings(settings).AllowClearText(QStringLiteral("127.0.0.1"), server.Port()));
        }

        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(MAILVANE_PROGRAM),
                      {QStringLiteral("127.0.0.1:%1").arg(server.Port()), QStringLiteral("anna"), QStringLiteral("-")});
        QVERIFY(program.waitForStarted(10000));
        program.write("Geheim 1\n");
        program.closeWriteChannel();
        QTRY_VERIFY_WITH_TIMEOUT(server.AllPlayed(), 20000);
        QCOMPARE(server.Problems(), QStringList());
        program.kill();
        program.waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(ProgramProcessTest)
#include "tst_program_process.moc"
