#pragma once

#include "session/ConnectionSecurity.h"
#include "session/LogonMethod.h"

#include <QString>

class AppSettings;
class PasswordStore;
struct SessionAccount;

// What the login dialog shows: three texts, the connection security and how
// the account logs on.
struct AccountEntries {
    QString ServerEntry;
    QString MailboxEntry;
    QString PasswordEntry;
    ConnectionSecurity Security = ConnectionSecurity::Automatic;
    LogonMethod Logon = LogonMethod::Password;
    bool LogonStored = false; // the user chose Logon before (else the dialog may suggest one)
};

// The remembered account: server host ("POP3"), port ("PORT") and mailbox
// ("MBOX"), connection security ("SECURITY") and how it logs on ("LOGON":
// "Passwort" or "OAuth2") in the settings store, the password in the
// desktop's secret store under a key that names the account. Nothing is
// written in the clear, and no token at all: an OAuth2 account's refresh
// token is kept by OAuth2Access in the secret store.
class AccountSettings
{
public:
    AccountSettings(AppSettings& store, PasswordStore& passwords);

    // What the dialog shows. A password that an older installation kept
    // scrambled under "PASS" is moved into the secret store on the way.
    AccountEntries LoadAccountSettings();

    // Sets the account of the next session and remembers it. Returns what the
    // user must be told (the password could not be kept, the store could not
    // be written), or an empty text. A server entry that cannot be used
    // (ReadServerEntry) changes nothing; the dialog refuses it before.
    QString SaveAccountSettings(const AccountEntries& entries, SessionAccount& account);

    // The key of the account's password in the secret store (SecretKeys.h).
    static QString PasswordKey(const QString& mailbox, const QString& host, qint32 port);

private:
    AppSettings& store_;
    PasswordStore& passwords_;
};
