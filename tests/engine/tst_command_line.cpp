// The start with the account on the command line.
#include "EngineRig.h"
#include "settings/AppSettings.h"
#include "settings/CommandLine.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Each reason is compared as a whole text, so the rows below fail as soon as the wording in the
// reading code changes.
const QString NotEnough = QStringLiteral("Es wurden nicht genügend Parameter angegeben.");
const QString TooMany = QStringLiteral("Es wurden zu viele Parameter angegeben.");
const QString BadServer = QStringLiteral("Der Name des POP3-Servers scheint nicht korrekt zu sein.");
const QString NoMailbox = QStringLiteral("Es wurde kein Postfachname angegeben.");
const QString NoPassword = QStringLiteral("Kein Passwort angegeben.");
// What the fake standard input hands back as the password; startFromTheCommandLine expects it as
// the session's password whenever a read took place, so it must differ from "geheim".
const QString FromInput = QStringLiteral("aus der Eingabe");

// The command line run on the engine rig, with the reasons it gives for not
// starting and each read of standard input recorded.
struct Rig : EngineRig {
    // Every text the reporting callback receives, in order; an empty list means the start was not
    // refused.
    QStringList reasons;
    QStringList prompts; // each a read of standard input
    // What each read of standard input returns: FromInput with no error unless a test puts an
    // error in its place.
    PasswordReading input {FromInput, {}};

    // Runs the start on the rig's session with two callbacks, one that records reasons and one
    // that records each prompt and returns input, so the number of prompts is the number of reads.
    void Run(const QStringList& parameters)
    {
        RunFromCommandLine(
            parameters, session, [this](const QString& reason) { reasons.append(reason); },
            [this](const QString& prompt) {
                prompts.append(prompt);
                return input;
            });
    }
};

// The bytes as standard input would deliver them, through a pipe closed
// after them (at most a pipe's buffer, 64 KiB).
PasswordReading ReadPasswordFrom(const QByteArray& bytes)
{
    // ends[0] is the read end and ends[1] the write end.
    int ends[2];
    if (::pipe(ends) != 0)
        return {{}, QStringLiteral("no pipe")};
    // All bytes are written first and the write end is closed before reading, so the reader meets
    // end of input right after them; this is why the input must fit the pipe's buffer. A write of
    // fewer bytes than given skips the read and reports "short write" instead.
    const bool written = ::write(ends[1], bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(ends[1]);
    PasswordReading reading = written ? ReadPasswordLine(ends[0]) : PasswordReading {{}, QStringLiteral("short write")};
    ::close(ends[0]);
    return reading;
}

} // namespace

// Tests how program arguments become a logon request, how a start reads the password from standard
// input, and how parameter errors are shown.
class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    // The program's arguments after its name, as a shell or a desktop entry
    // passes them.
    void parameters_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");  // empty: a start (or nothing, without server)
        QTest::addColumn<QString>("server");  // host:port to log on to
        QTest::addColumn<QString>("mailbox");
        QTest::addColumn<QString>("password"); // "-": from standard input
        // Server, mailbox and password default to empty, so a row that gives only a reason expects
        // no account to be checked.
        const auto row = [](const char* name, const QStringList& arguments, const QString& reason,
                            const QString& server = {}, const QString& mailbox = {},
                            const QString& password = {}) {
            QTest::newRow(name) << arguments << reason << server << mailbox << password;
        };
        // Neither an empty list nor one argument of blanks asks for a start, and neither is an
        // error, so request.given must be false.
        row("nothing", {}, {});
        row("one argument of blanks", {"   "}, {});
        row("one item", {"pop.example.org"}, NotEnough);
        row("two items", {"pop.example.org", "anna"}, NotEnough);
        // Items are split on blanks inside an argument as well, so one quoted argument counts like
        // separate ones.
        row("two items in one argument", {"pop.example.org anna"}, NotEnough);
        row("four items", {"pop.example.org", "anna", "geheim", "mehr"}, TooMany);
        row("four items in one argument", {"pop.example.org anna geheim mehr"}, TooMany);
        // A server name without a dot is refused, with or without a port; numeric IPv4 and IPv6
        // addresses further down are accepted.
        row("no dot", {"localhost", "anna", "geheim"}, BadServer);
        row("no dot, with port", {"localhost:995", "anna", "geheim"}, BadServer);
        row("blank in the server", {"pop.example.org x", "anna", "geheim"}, BadServer);
        // Without a port, 110 is taken: "pop.example.org" becomes "pop.example.org:110".
        row("plain", {"pop.example.org", "anna", "geheim"}, {}, "pop.example.org:110", "anna", "geheim");
        row("one quoted argument", {"pop.example.org anna geheim"}, {}, "pop.example.org:110", "anna", "geheim");
        row("one argument, runs of blanks", {"  pop.example.org  anna   geheim  "}, {}, "pop.example.org:110", "anna",
            "geheim");
        // A password given as its own argument keeps its blank; only a single combined argument is
        // split.
        row("password with a blank", {"pop.example.org", "anna", "geh eim"}, {}, "pop.example.org:110", "anna",
            "geh eim");
        // A mailbox that is empty or only blanks gives NoMailbox, while an empty password gives
        // NoPassword.
        row("empty mailbox", {"pop.example.org", "", "geheim"}, NoMailbox);
        row("mailbox of blanks", {"pop.example.org", "  ", "geheim"}, NoMailbox);
        row("empty password", {"pop.example.org", "anna", ""}, NoPassword);
        row("numeric address", {"127.0.0.1", "anna", "geheim"}, {}, "127.0.0.1:110", "anna", "geheim");
        row("port 995", {"pop.example.org:995", "anna", "geheim"}, {}, "pop.example.org:995", "anna", "geheim");
        // Ports are checked against 1 to 65535, and the refused text quotes exactly what was
        // given.
        row("port out of range", {"pop.example.org:99999", "anna", "geheim"},
            "Die Portnummer „99999“ ist ungültig. Erlaubt sind die Ports 1 bis 65535.");
        row("not a port", {"pop.example.org:pop", "anna", "geheim"},
            "Die Portnummer „pop“ ist ungültig. Erlaubt sind die Ports 1 bis 65535.");
        // The brackets are dropped: ServerName becomes "2001:db8::1" and ServerPort 995, which the
        // test joins to "2001:db8::1:995".
        row("IPv6 with port", {"[2001:db8::1]:995", "anna", "geheim"}, {}, "2001:db8::1:995", "anna", "geheim");
        row("bare IPv6", {"2001:db8::1", "anna", "geheim"}, {}, "2001:db8::1:110", "anna", "geheim");
        // "-" here marks a read from standard input; parameters() expects
        // passwordFromStandardInput and an empty MailboxPassword for it.
        row("password from standard input", {"pop.example.org", "anna", "-"}, {}, "pop.example.org:110", "anna", "-");
        // "--oauth2" first: a sign-in in the browser, no password.
        row("--oauth2", {"--oauth2", "outlook.office365.com:995", "anna@example.com"}, {},
            "outlook.office365.com:995", "anna@example.com", "oauth2");
        // "oauth2" in the password column is a marker for LogonMethod::OAuth2, not a password.
        row("--oauth2 in one argument", {"--oauth2 pop.gmail.com anna"}, {}, "pop.gmail.com:110", "anna", "oauth2");
        row("--oauth2 with a password", {"--oauth2", "pop.gmail.com", "anna", "geheim"}, TooMany);
        row("--oauth2 without mailbox", {"--oauth2", "pop.gmail.com"}, NotEnough);
        row("--oauth2 alone", {"--oauth2"}, NotEnough);
        // "--oauth2" counts as the switch only in first place; anywhere else it is taken as the
        // password.
        row("--oauth2 not first", {"pop.gmail.com", "anna", "--oauth2"}, {}, "pop.gmail.com:110", "anna", "--oauth2");
    }
    void parameters()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        QFETCH(QString, server);
        QFETCH(QString, mailbox);
        QFETCH(QString, password);
        // The program name comes first, as in the full argument list, so the parsing must skip it.
        const CommandLineRequest request = ReadCommandLine(CommandLineParameters(QStringList {"mailvane"} + arguments));
        // A request counts as given when the row expects either a reason or a server.
        QCOMPARE(request.given, !reason.isEmpty() || !server.isEmpty());
        QCOMPARE(request.error, reason);
        if (server.isEmpty())
            return;
        const SessionAccount& account = request.account;
        // Name and port are joined as host:port to match the server column.
        QCOMPARE(account.ServerName + QLatin1Char(':') + QString::number(account.ServerPort), server);
        QCOMPARE(account.MailboxName, mailbox);
        QCOMPARE(request.passwordFromStandardInput, password == "-");
        const bool oauth2 = password == QLatin1String("oauth2");
        QCOMPARE(account.Logon, oauth2 ? LogonMethod::OAuth2 : LogonMethod::Password);
        // No password is stored for a read from standard input or for OAuth2.
        QCOMPARE(account.MailboxPassword, password == "-" || oauth2 ? QString() : password);
        // Accounts from the command line use automatic security in every row.
        QCOMPARE(account.Security, ConnectionSecurity::Automatic);
    }

    // Named accounts of the settings: --account NAME (a name with blanks
    // may come as several arguments) and --all.
    void namedAccounts_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("reason");
        // "--all" takes nothing after it; with more it is still marked as all accounts but gives
        // TooMany.
        QTest::newRow("--all") << QStringList {"--all"} << "" << true << "";
        QTest::newRow("--all and more") << QStringList {"--all", "Privat"} << "" << true << TooMany;
        QTest::newRow("--account") << QStringList {"--account", "Privat"} << "Privat" << false << "";
        QTest::newRow("name with a blank") << QStringList {"--account", "Mein Verein"} << "Mein Verein" << false << "";
        // A name inside one argument is joined again with its blank.
        QTest::newRow("in one argument") << QStringList {"--account Mein Verein"} << "Mein Verein" << false << "";
        QTest::newRow("no name") << QStringList {"--account"} << "" << false << "Es wurde kein Kontoname angegeben.";
    }
    void namedAccounts()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, name);
        QFETCH(bool, all);
        QFETCH(QString, reason);
        const CommandLineRequest request = ReadCommandLine(CommandLineParameters(QStringList {"mailvane"} + arguments));
        QCOMPARE(request.accountName, name);
        QCOMPARE(request.allAccounts, all);
        QCOMPARE(request.error, reason);
        // Named accounts come from the settings, so no server is filled in here.
        QVERIFY(request.account.ServerName.isEmpty());
    }

    // Standard input is read only for "-", and only for a start that goes
    // ahead; what it could not give is reported, and nothing is sent.
    void startFromTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QString>("inputError");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("connect");
        QTest::addColumn<int>("reads");
        // Port 995 is expected to connect with TLS, while port 110 connects plainly and is
        // recorded without "tls".
        QTest::newRow("password given") << QStringList {"pop.example.org:995", "berta", "geheim"} << "" << ""
                                        << "pop.example.org:995 tls" << 0;
        QTest::newRow("password read") << QStringList {"pop.example.org", "berta", "-"} << "" << ""
                                       << "pop.example.org:110" << 1;
        // A failed read becomes the reason itself, after exactly one read, and no connection is
        // made.
        QTest::newRow("password unreadable") << QStringList {"pop.example.org", "berta", "-"} << "kaputt" << "kaputt"
                                             << "" << 1;
        // The server is checked before standard input is read, so a bad server costs no read.
        QTest::newRow("bad server, no read") << QStringList {"localhost", "berta", "-"} << "" << BadServer << "" << 0;
        QTest::newRow("nothing") << QStringList {} << "" << "" << "" << 0;
    }
    void startFromTheCommandLine()
    {
        QFETCH(QStringList, parameters);
        QFETCH(QString, inputError);
        QFETCH(QString, reason);
        QFETCH(QString, connect);
        QFETCH(int, reads);
        Rig rig;
        if (!inputError.isEmpty())
            rig.input = {{}, inputError};
        rig.Run(parameters);
        QCOMPARE(rig.reasons, reason.isEmpty() ? QStringList() : QStringList {reason});
        QCOMPARE(rig.prompts.size(), reads);
        QCOMPARE(rig.transport.connects, connect.isEmpty() ? QStringList() : QStringList {connect});
        // Without a connection the session is expected to stay at step 0.
        if (connect.isEmpty()) {
            QCOMPARE(rig.session.SessionStep(), 0);
            return;
        }
        QCOMPARE(rig.session.Account().MailboxName, QStringLiteral("berta"));
        // The password comes from input when a read happened, otherwise from the argument.
        QCOMPARE(rig.session.Account().MailboxPassword, reads ? FromInput : QStringLiteral("geheim"));
        QCOMPARE(rig.session.SessionStep(), 1000);
    }

    void passwordFromStandardInput_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        // The limit is 4096 bytes: the row of exactly 4096 passes, the row of 4097 fails.
        const QString tooLong = QStringLiteral("Das Passwort von der Standardeingabe ist länger als 4096 Bytes.");
        const QString notUtf8 = QStringLiteral("Das Passwort von der Standardeingabe ist kein gültiger UTF-8-Text.");
        const auto row = [](const char* name, const QByteArray& input, const QString& password, const QString& error) {
            QTest::newRow(name) << input << password << error;
        };
        row("line", "Geheim 1\n", "Geheim 1", {});
        row("CR LF", "geheim\r\n", "geheim", {});
        // Only the first line is taken; the following "DELE 1" is dropped.
        row("only the first line", "geheim\nDELE 1\n", "geheim", {});
        row("last line without line break", "geheim", "geheim", {});
        // The two bytes form one UTF-8 character, as the expected password shows.
        row("UTF-8", "Gehe\xc3\xafm\n", QStringLiteral("Geheïm"), {});
        row("4096 bytes", QByteArray(4096, 'a') + '\n', QString(4096, QLatin1Char('a')), {});
        row("4097 bytes", QByteArray(4097, 'a') + '\n', {}, tooLong);
        row("long, without line break", QByteArray(10000, 'a'), {}, tooLong);
        row("nothing", "", {}, QStringLiteral("Kein Passwort angegeben: die Standardeingabe ist leer."));
        row("empty line", "\n", {}, QStringLiteral("Kein Passwort angegeben: die Zeile von der Standardeingabe ist leer."));
        // A first line that holds only CR LF counts as empty even when a second line follows.
        row("CR alone", "\r\ngeheim\n", {},
            QStringLiteral("Kein Passwort angegeben: die Zeile von der Standardeingabe ist leer."));
        // The length is given because a QByteArray built from a plain C string stops at the first
        // NUL, which would drop the byte under test.
        row("NUL", QByteArray("ge\0heim\n", 8), {},
            QStringLiteral("Das Passwort von der Standardeingabe enthält ein Nullzeichen."));
        row("Latin-1", "Geh\xe4im\n", {}, notUtf8);
        // A lead byte cut off at the end of the input is not valid UTF-8.
        row("cut UTF-8 sequence", "Geheim\xc3", {}, notUtf8);
    }
    void passwordFromStandardInput()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, password);
        QFETCH(QString, error);
        // Each row goes through a real pipe and ReadPasswordLine, not through the rig's fake
        // input.
        const PasswordReading reading = ReadPasswordFrom(input);
        QCOMPARE(reading.error, error);
        QCOMPARE(reading.password, password);
    }

    void lineBreakInThePasswordIsNeverSent()
    {
        Rig rig;
        // One program argument may hold a line break.
        rig.Run({QStringLiteral("pop.example.org"), QStringLiteral("anna"), QStringLiteral("x\r\nDELE 1")});
        QVERIFY(rig.transport.connects.isEmpty());
        QVERIFY(rig.transport.sent.isEmpty());
        // The box is waited for while the event loop runs, because it may appear only after Run
        // returns.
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
        // One start that goes ahead and one that is refused; "nodot" has no dot.
        for (const QString& text : {QStringLiteral("pop.example.org anna geheim"), QStringLiteral("nodot a b")}) {
            Rig rig;
            rig.Run(text.split(QLatin1Char(' ')));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file must be byte for byte as before both runs.
        QCOMPARE(file.readAll(), before);
    }

    void parameterErrorOffersTheHelp_data()
    {
        // The answer is kept as an int and turned back into a MessageAnswer in the box callback.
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
        // Gets the reason, a callback that shows a box and returns its answer, and a callback that
        // shows the help.
        ReportParameterError(
            NotEnough,
            [&](const MessageRequest& request) {
                boxes.append(request);
                return MessageAnswer(answer);
            },
            [&] { ++shown; });
        QCOMPARE(boxes.size(), 1);
        // The fixed opening, then the reason, two CR LF pairs and the question.
        QCOMPARE(boxes.first().text,
                 QStringLiteral("Bei der parametergesteuerten Ausführung des Programms ist es zu einem Fehler "
                                "gekommen: Es wurden nicht genügend Parameter angegeben.\r\n\r\n"
                                "Möchten Sie einen kurzen Blick in die Online-Hilfe werfen?"));
        QCOMPARE(boxes.first().icon, MessageIcon::Information);
        QCOMPARE(boxes.first().buttons, MessageButtons::YesNo);
        QCOMPARE(boxes.first().title, QStringLiteral("Mailvane"));
        // The help is shown only after Yes.
        QCOMPARE(shown, helpShown);
    }
};

// Runs without a graphical application object, since every box here goes through callbacks or the
// rig's view.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
