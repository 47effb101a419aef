#include "CommandLine.h"

#include "session/HeaderExtraction.h"
#include "session/Pop3Session.h"
#include "settings/ServerEntry.h"
#include "util/ProgramInfo.h"

QString ParameterText(const QStringList& arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

void RunFromCommandLine(const QString& parameterText, Pop3Session& session,
                        const std::function<void(const QString& reason)>& reportParameterError)
{
    const QString text = TrimBlanks(parameterText);
    if (text.isEmpty())
        return;
    const QStringList items = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (items.size() < 3) {
        reportParameterError(QStringLiteral("Es wurden nicht genügend Parameter angegeben."));
        return;
    }
    if (!items.at(0).contains(QLatin1Char('.'))) {
        reportParameterError(QStringLiteral("Der Name des POP3-Servers scheint nicht korrekt zu sein."));
        return;
    }
    SessionAccount& account = session.Account();
    SplitServerPort(items.at(0), account);
    account.MailboxName = items.at(1);
    account.MailboxPassword = items.at(2);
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
