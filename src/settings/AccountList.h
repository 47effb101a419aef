#pragma once

#include "session/ConnectionSecurity.h"
#include "session/LogonMethod.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class AppSettings;
class PasswordStore;
struct SessionAccount;

// One remembered mailbox under a name the user chose ("Privat", "Verein").
// Its password and refresh token live in the secret store (SecretKeys.h),
// never here.
struct NamedAccount {
    QString Name;
    QString Host;
    qint32 Port = 110;
    QString Mailbox;
    ConnectionSecurity Security = ConnectionSecurity::Automatic;
    LogonMethod Logon = LogonMethod::Password;

    bool operator==(const NamedAccount&) const = default;
};

// The accounts in the settings store: "ACCOUNTS" (their number) and, for the
// n-th, "ACCOUNTn/NAME", "/POP3", "/PORT", "/MBOX", "/SECURITY" and "/LOGON". The
// single account of earlier versions (top-level "POP3", "PORT", "MBOX",
// "SECURITY", "LOGON") is listed as the first named account until the list
// is first written (an account saved or removed, or those keys about to name
// another mailbox), and then written with it, once; those keys stay as they
// are, so the dialog and older versions still find the account last used,
// and the login dialog goes on writing them. Certificate pins, the clear-text consent and
// the block and trust lists are kept per server or for all and need no move.
class AccountList
{
public:
    AccountList(AppSettings& store, PasswordStore& passwords);

    // In the order they were added.
    QList<NamedAccount> Accounts();
    std::optional<NamedAccount> Find(const QString& name);
    // What a session needs to log on to the account: its password read from
    // the secret store (none for OAuth2). False when the store holds none or
    // cannot be read; the account is then filled without it.
    bool ForSession(const NamedAccount& account, SessionAccount& session);
    // The same without waiting for the secret store: `done` gets the account
    // from the event loop (`ok` false when its password could not be read).
    void ForSessionLater(const NamedAccount& account, QObject* context,
                         std::function<void(bool ok, const SessionAccount& session)> done);
    // The name under which an earlier single account is listed.
    static QString MigratedName(const QString& mailbox, const QString& host);

    // Adds the account, or replaces the one of the same name (names are
    // compared as typed, without surrounding blanks). False when the settings
    // could not be written.
    bool Save(const NamedAccount& account);
    // Removes the account with its password and refresh token, unless another
    // account names the same mailbox on the same server and port (then they
    // are theirs too). False when the settings could not be written.
    bool Remove(const QString& name);
    // The single account's keys are about to name this mailbox: while the
    // list has not been written, it is written now with the single account
    // of an earlier version in it, unless that is this mailbox.
    void KeepSingleAccount(const QString& host, qint32 port, const QString& mailbox);

    // The account the dialog shows first: the one last logged on to.
    QString CurrentName() const;
    void SetCurrentName(const QString& name);

private:
    QList<NamedAccount> MigratedAccounts() const;
    void Write(const QList<NamedAccount>& accounts);

    AppSettings& store_;
    PasswordStore& passwords_;
};
