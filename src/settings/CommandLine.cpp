#include "CommandLine.h"

#include "session/HeaderExtraction.h"
#include "session/Pop3Session.h"
#include "settings/ServerEntry.h"
#include "util/ProgramInfo.h"

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

QString ParameterText(const QStringList& arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString ReadPasswordFromStandardInput(const QString& prompt)
{
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    termios saved {};
    if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    std::string line;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
        line.push_back(char(c));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}

void RunFromCommandLine(const QString& parameterText, Pop3Session& session,
                        const std::function<void(const QString& reason)>& reportParameterError,
                        const std::function<QString(const QString& prompt)>& readPassword)
{
    const QString text = TrimBlanks(parameterText);
    if (text.isEmpty())
        return;
    const QStringList items = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (items.size() < 3) {
        reportParameterError(QStringLiteral("Es wurden nicht genügend Parameter angegeben."));
        return;
    }
    // An IPv6 address has no dot and is a server name all the same.
    const ServerEntryParts server = ReadServerEntry(items.at(0));
    if (!items.at(0).contains(QLatin1Char('.')) && !IsIpv6Address(server.host)) {
        reportParameterError(QStringLiteral("Der Name des POP3-Servers scheint nicht korrekt zu sein."));
        return;
    }
    if (!server.error.isEmpty()) {
        reportParameterError(server.error);
        return;
    }
    SessionAccount& account = session.Account();
    account.ServerName = server.host;
    account.ServerPort = server.port;
    account.MailboxName = items.at(1);
    account.MailboxPassword = items.at(2) == QLatin1String("-")
        ? readPassword(QStringLiteral("Passwort für %1 auf %2: ").arg(account.MailboxName, account.ServerName))
        : items.at(2);
    account.Security = ConnectionSecurity::Automatic;
    session.StartSession();
}

void ReportParameterError(const QString& reason, const MessageBoxSeam& messageBox,
                          const std::function<void()>& showOnlineHelp)
{
    const QString text = QStringLiteral("Bei der parametergesteuerten Ausführung des Programms ist es zu einem "
                                        "Fehler gekommen: ")
        + reason + QStringLiteral("\r\n\r\n") + QStringLiteral("Möchten Sie einen kurzen Blick in die Online-Hilfe werfen?");
    const MessageAnswer answer = messageBox({MessageIcon::Information, MessageButtons::YesNo, ProgramName(), text});
    if (answer == MessageAnswer::Yes && showOnlineHelp)
        showOnlineHelp();
}
