#pragma once

#include "util/MessageBox.h"

#include <QString>
#include <QStringList>
#include <functional>

class Pop3Session;

// Start with the account on the command line: "server[:port] mailbox password",
// separated by single blanks. The account is used for this run only; nothing
// is read from or written to the settings store. A password of "-" is read as
// one line from standard input, so that it does not show in the process list.

// The parameter text as the program sees it: the arguments after the program
// name, joined by single blanks.
QString ParameterText(const QStringList& arguments);

// One line from standard input without its line end; with a terminal there,
// a prompt on standard error and no echo.
QString ReadPasswordFromStandardInput(const QString& prompt);

// Does nothing for an empty parameter text; reports a malformed one through
// `reportParameterError`; otherwise sets the account and starts the session.
void RunFromCommandLine(const QString& parameterText, Pop3Session& session,
                        const std::function<void(const QString& reason)>& reportParameterError,
                        const std::function<QString(const QString& prompt)>& readPassword = ReadPasswordFromStandardInput);

// Tells the user what was wrong and offers the online help.
void ReportParameterError(const QString& reason, const MessageBoxSeam& messageBox,
                          const std::function<void()>& showOnlineHelp);
