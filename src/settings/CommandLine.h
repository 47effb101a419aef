#pragma once

#include "session/Pop3Session.h"
#include "settings/PasswordInput.h"
#include "util/MessageBox.h"

#include <QString>
#include <QStringList>
#include <functional>

// Start with the account on the command line: "server[:port] mailbox password",
// three program arguments, or "--oauth2 server[:port] mailbox" for a sign-in
// in the browser (no password). The account is used for this run only; nothing is
// read from or written to the settings store. A password of "-" is read as one
// line from standard input, so that it does not show in the process list.
// "--account NAME" lists the named account of the settings, "--all" every one.

// The parameters among the program's arguments (the program name left out).
// A single argument is split on runs of blanks: a desktop entry or a shell
// user may pass the three parameters quoted as one.
QStringList CommandLineParameters(const QStringList& arguments);

// What the parameters ask for: nothing (none given), a start with `account`,
// or, when `error` is not empty, nothing but the message why not.
struct CommandLineRequest {
    bool given = false;
    QString error;
    SessionAccount account;                 // Security "Automatisch"
    bool passwordFromStandardInput = false; // the password still to be read
    QString accountName;                    // --account NAME
    bool allAccounts = false;               // --all
};
CommandLineRequest ReadCommandLine(const QStringList& parameters);

// Does nothing without parameters; reports malformed ones, or a password that
// could not be read, through `reportParameterError`; otherwise sets the
// account and calls `start` (without it, starts the session). Named
// accounts (--account, --all) go to `startNamed`.
void RunFromCommandLine(const QStringList& parameters, Pop3Session& session,
                        const std::function<void(const QString& reason)>& reportParameterError,
                        const std::function<PasswordReading(const QString& prompt)>& readPassword =
                            ReadPasswordFromStandardInput,
                        const std::function<void()>& start = {},
                        const std::function<void(const CommandLineRequest&)>& startNamed = {});

// Tells the user what was wrong and offers the online help.
void ReportParameterError(const QString& reason, const MessageBoxSeam& messageBox,
                          const std::function<void()>& showOnlineHelp);
