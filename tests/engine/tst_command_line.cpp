// The start with the account on the command line.
#include "FakeTransport.h"
#include "RecordingView.h"
#include "messages/MessageTable.h"
#include "session/Pop3Session.h"
#include "settings/AppSettings.h"
#include "settings/CommandLine.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString NotEnough = QStringLiteral("Es wurden nicht genügend Parameter angegeben.");
const QString BadServer = QStringLiteral("Der Name des POP3-Servers scheint nicht korrekt zu sein.");

struct Rig {
    MessageTable table;
    FakeTransport transport;
    RecordingView view;
    Pop3Session session {table, transport, view};
    QStringList reasons;
    QStringList prompts; // each a read of standard input

    void Run(const QString& parameterText)
    {
        RunFromCommandLine(
            parameterText, session, [this](const QString& reason) { reasons.append(reason); },
            [this](const QString& prompt) {
                prompts.append(prompt);
                return QStringLiteral("aus der Eingabe");
            });
    }
};

} // namespace

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void parameters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");     // empty: a session starts
        QTest::addColumn<QString>("connect");    // host:port connected to
        QTest::addColumn<QString>("mailbox");
        QTest::addColumn<QString>("password");
        QTest::newRow("nothing") << "" << "" << "" << "" << "";
        QTest::newRow("only blanks") << "   " << "" << "" << "" << "";
        QTest::newRow("one item") << "pop.example.org" << NotEnough << "" << "" << "";
        QTest::newRow("two items") << "pop.example.org anna" << NotEnough << "" << "" << "";
        QTest::newRow("no dot") << "localhost anna geheim" << BadServer << "" << "" << "";
        QTest::newRow("no dot, with port") << "localhost:995 anna geheim" << BadServer << "" << "" << "";
        QTest::newRow("plain") << "pop.example.org anna geheim" << "" << "pop.example.org:110" << "anna" << "geheim";
        QTest::newRow("blanks around") << "  pop.example.org anna geheim  " << "" << "pop.example.org:110" << "anna"
                                       << "geheim";
        QTest::newRow("numeric address") << "127.0.0.1 anna geheim" << "" << "127.0.0.1:110" << "anna" << "geheim";
        QTest::newRow("port 995") << "pop.example.org:995 anna geheim" << "" << "pop.example.org:995 tls" << "anna"
                                  << "geheim";
        QTest::newRow("port above 32767") << "pop.example.org:40995 anna geheim" << "" << "pop.example.org:40995"
                                          << "anna" << "geheim";
        QTest::newRow("port out of range")
            << "pop.example.org:99999 anna geheim"
            << "Die Portnummer „99999“ ist ungültig. Erlaubt sind die Ports 1 bis 65535." << "" << "" << "";
        QTest::newRow("not a port") << "pop.example.org:pop anna geheim"
                                    << "Die Portnummer „pop“ ist ungültig. Erlaubt sind die Ports 1 bis 65535." << ""
                                    << "" << "";
        QTest::newRow("IPv6 with port") << "[2001:db8::1]:995 anna geheim" << "" << "2001:db8::1:995 tls" << "anna"
                                        << "geheim";
        QTest::newRow("IPv6 loopback") << "[::1] anna geheim" << "" << "::1:110" << "anna" << "geheim";
        QTest::newRow("bare IPv6") << "2001:db8::1 anna geheim" << "" << "2001:db8::1:110" << "anna" << "geheim";
        QTest::newRow("password from standard input") << "pop.example.org anna -" << "" << "pop.example.org:110"
                                                       << "anna" << "aus der Eingabe";
        QTest::newRow("two blanks: empty mailbox") << "pop.example.org  geheim" << "" << "pop.example.org:110" << ""
                                                   << "geheim";
        QTest::newRow("extra items ignored") << "pop.example.org anna geheim mehr noch" << ""
                                             << "pop.example.org:110" << "anna" << "geheim";
    }
    void parameters()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QFETCH(QString, connect);
        QFETCH(QString, mailbox);
        QFETCH(QString, password);
        Rig rig;
        rig.Run(text);
        QCOMPARE(rig.reasons, reason.isEmpty() ? QStringList() : QStringList {reason});
        // Standard input is read only for "-", and only for a start that goes ahead.
        QCOMPARE(rig.prompts.size(), password == "aus der Eingabe" ? 1 : 0);
        QCOMPARE(rig.transport.connects, connect.isEmpty() ? QStringList() : QStringList {connect});
        if (connect.isEmpty())
            return;
        QCOMPARE(rig.session.Account().MailboxName, mailbox);
        QCOMPARE(rig.session.Account().MailboxPassword, password);
        QCOMPARE(rig.session.SessionStep(), 1000);
    }

    void lineBreakInThePasswordIsNeverSent()
    {
        Rig rig;
        // One program argument may hold a line break.
        rig.Run(ParameterText({QStringLiteral("mailvane"), QStringLiteral("pop.example.org"), QStringLiteral("anna"),
                               QStringLiteral("x\r\nDELE 1")}));
        QVERIFY(rig.transport.connects.isEmpty());
        QVERIFY(rig.transport.sent.isEmpty());
        QTRY_COMPARE(rig.view.MessageTexts().size(), 1);
        QVERIFY(rig.view.MessageTexts().first().contains(QStringLiteral("Zeilenumbruch")));
    }

    void settingsStoreIsNotTouched()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        {
            AppSettings settings(path);
            settings.SaveAppSetting(QStringLiteral("POP3"), QStringLiteral("stored.example.org"));
            settings.SaveAppSetting(QStringLiteral("MBOX"), QStringLiteral("stored"));
            QVERIFY(settings.Flush());
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        for (const QString& text : {QStringLiteral("pop.example.org anna geheim"), QStringLiteral("nodot a b")}) {
            Rig rig;
            rig.Run(text);
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void parameterErrorOffersTheHelp_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("helpShown");
        QTest::newRow("yes") << int(MessageAnswer::Yes) << 1;
        QTest::newRow("no") << int(MessageAnswer::No) << 0;
    }
    void parameterErrorOffersTheHelp()
    {
        QFETCH(int, answer);
        QFETCH(int, helpShown);
        QList<MessageRequest> boxes;
        int shown = 0;
        ReportParameterError(
            NotEnough,
            [&](const MessageRequest& request) {
                boxes.append(request);
                return MessageAnswer(answer);
            },
            [&] { ++shown; });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text,
                 QStringLiteral("Bei der parametergesteuerten Ausführung des Programms ist es zu einem Fehler "
                                "gekommen: Es wurden nicht genügend Parameter angegeben.\r\n\r\n"
                                "Möchten Sie einen kurzen Blick in die Online-Hilfe werfen?"));
        QCOMPARE(boxes.first().icon, MessageIcon::Information);
        QCOMPARE(boxes.first().buttons, MessageButtons::YesNo);
        QCOMPARE(boxes.first().title, QStringLiteral("Mailvane"));
        QCOMPARE(shown, helpShown);
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
