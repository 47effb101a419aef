/*
 * Turns the program's arguments into a CommandLineRequest and acts on it. CommandLineParameters
 * drops the program name, ReadCommandLine checks the parameters and fills either an error or an
 * account, and RunFromCommandLine reports the error, hands named accounts on, or reads a pending
 * password, sets the session's account and starts. ReportParameterError reports through a message
 * box and offers the online help.
 */
#include "CommandLine.h"

#include "util/TrimBlanks.h"
#include "settings/ServerEntry.h"
#include "util/ProgramInfo.h"
#include <QCoreApplication>

namespace {

// The context of these texts in the translation (translations/).
struct CommandLineTexts
{
    Q_DECLARE_TR_FUNCTIONS(CommandLineTexts)
};

} // namespace

QStringList CommandLineParameters(const QStringList& arguments)
{
    const QStringList parameters = arguments.mid(1);
    // Example: ["mailvane", "pop.example.org  anna  secret"] gives three parameters; several
    // arguments are kept as they are, blanks inside them included.
    if (parameters.size() == 1)
        return parameters.first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return parameters;
}

CommandLineRequest ReadCommandLine(const QStringList& given)
{
    CommandLineRequest request;
    if (given.isEmpty())
        return request;
    request.given = true;
    // The error is set for extra parameters, yet allAccounts too; RunFromCommandLine checks the
    // error first, so nothing runs.
    if (given.first() == QLatin1String("--all")) {
        if (given.size() > 1)
            request.error = CommandLineTexts::tr("Es wurden zu viele Parameter angegeben.");
        request.allAccounts = true;
        return request;
    }
    if (given.first() == QLatin1String("--account")) {
        // A name with blanks may come as several arguments.
        request.accountName = TrimBlanks(given.mid(1).join(QLatin1Char(' ')));
        if (request.accountName.isEmpty())
            request.error = CommandLineTexts::tr("Es wurde kein Kontoname angegeben.");
        return request;
    }
    // "--oauth2" first: a sign-in in the browser, and no password to give.
    const bool oauth2 = given.first() == QLatin1String("--oauth2");
    QStringList parameters = given.mid(oauth2 ? 1 : 0);
    // With the empty placeholder, "--oauth2 host mbox" counts three like the password form, so the
    // count checks below hold for both.
    if (oauth2)
        parameters.append(QString()); // the place of the password
    if (parameters.size() < 3) {
        request.error = CommandLineTexts::tr("Es wurden nicht genügend Parameter angegeben.");
        return request;
    }
    if (parameters.size() > 3) {
        request.error = CommandLineTexts::tr("Es wurden zu viele Parameter angegeben.");
        return request;
    }
    const QString serverItem = TrimBlanks(parameters.at(0));
    const QString& mailbox = parameters.at(1);
    const QString& password = parameters.at(2);
    // An IPv6 address has no dot and is a server name all the same.
    const ServerEntryParts server = ReadServerEntry(serverItem);
    // This check comes before the ReadServerEntry error, so a name without a dot that is no IPv6
    // address gets this message whatever else is wrong with it; blanks inside are refused, the
    // ends having been trimmed.
    const bool looksLikeServer = serverItem.contains(QLatin1Char('.')) || IsIpv6Address(server.host);
    if (!looksLikeServer || serverItem.contains(QLatin1Char(' '))) {
        request.error = CommandLineTexts::tr("Der Name des POP3-Servers scheint nicht korrekt zu sein.");
        return request;
    }
    if (!server.error.isEmpty()) {
        request.error = server.error;
        return request;
    }
    // Only the test trims; the mailbox is stored as given.
    if (TrimBlanks(mailbox).isEmpty()) {
        request.error = CommandLineTexts::tr("Es wurde kein Postfachname angegeben.");
        return request;
    }
    if (password.isEmpty() && !oauth2) {
        request.error = CommandLineTexts::tr("Kein Passwort angegeben.");
        return request;
    }
    request.account.ServerName = server.host;
    request.account.ServerPort = server.port;
    request.account.MailboxName = mailbox;
    if (oauth2) {
        request.account.Logon = LogonMethod::OAuth2;
        return request;
    }
    // The password "-" is a request rather than a password; RunFromCommandLine fills in the real
    // one later.
    request.passwordFromStandardInput = password == QLatin1String("-");
    if (!request.passwordFromStandardInput)
        request.account.MailboxPassword = password;
    request.account.Security = ConnectionSecurity::Automatic;
    return request;
}

void RunFromCommandLine(const QStringList& parameters, Pop3Session& session,
                        const std::function<void(const QString& reason)>& reportParameterError,
                        const std::function<PasswordReading(const QString& prompt)>& readPassword,
                        const std::function<void()>& start,
                        const std::function<void(const CommandLineRequest&)>& startNamed)
{
    CommandLineRequest request = ReadCommandLine(parameters);
    if (!request.given)
        return;
    if (!request.error.isEmpty()) {
        reportParameterError(request.error);
        return;
    }
    // Without startNamed, --account and --all end here and do nothing.
    if (request.allAccounts || !request.accountName.isEmpty()) {
        if (startNamed)
            startNamed(request);
        return;
    }
    SessionAccount& account = request.account;
    if (request.passwordFromStandardInput) {
        const PasswordReading reading =
            readPassword(CommandLineTexts::tr("Passwort für %1 auf %2: ").arg(account.MailboxName, account.ServerName));
        if (!reading.error.isEmpty()) {
            reportParameterError(reading.error);
            return;
        }
        account.MailboxPassword = reading.password;
    }
    // The account goes into the session, with the password now read, before anything starts.
    session.Account() = account;
    if (start)
        start();
    else
        session.StartSession();
}

void ReportParameterError(const QString& reason, const MessageBoxSeam& messageBox,
                          const std::function<void()>& showOnlineHelp)
{
    // The reason stays outside the translated sentences, so a translation never has to carry it; a
    // blank line parts it from the question.
    const QString text = CommandLineTexts::tr("Bei der parametergesteuerten Ausführung des "
                                              "Programms ist es zu einem Fehler gekommen: ")
        + reason + QStringLiteral("\r\n\r\n")
        + CommandLineTexts::tr("Möchten Sie einen kurzen Blick in die Online-Hilfe werfen?");
    const MessageAnswer answer = messageBox({MessageIcon::Information, MessageButtons::YesNo, ProgramName(), text});
    if (answer == MessageAnswer::Yes && showOnlineHelp)
        showOnlineHelp();
}
