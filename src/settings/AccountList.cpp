#include "AccountList.h"

#include "session/SessionAccount.h"
#include "settings/AccountSettings.h"
#include "settings/AppSettings.h"
#include "settings/PasswordStore.h"
#include "settings/SecretKeys.h"
#include "settings/ServerEntry.h"
#include "util/TrimBlanks.h"

namespace {

const QString CountKey = QStringLiteral("ACCOUNTS");
const QString CurrentKey = QStringLiteral("CURRENTACCOUNT");
const QString OAuth2Value = QStringLiteral("OAuth2"); // as the single account's "LOGON"

QString AccountKey(int index, const char* field)
{
    return QStringLiteral("ACCOUNT%1/").arg(index + 1) + QLatin1String(field);
}

// Fields written by hand or by a later version: what cannot be read falls
// back to what the login dialog would show for an unreadable value.
NamedAccount ReadAccount(const AppSettings& store, int index)
{
    NamedAccount account;
    account.Name = store.GetAppSetting(AccountKey(index, "NAME"), QString());
    account.Host = store.GetAppSetting(AccountKey(index, "POP3"), QString());
    account.Port = ReadPortNumber(store.GetAppSetting(AccountKey(index, "PORT"), QString())).value_or(DefaultPop3Port);
    account.Mailbox = store.GetAppSetting(AccountKey(index, "MBOX"), QString());
    account.Security = StoredSecurity(store.GetAppSetting(AccountKey(index, "SECURITY"), QString()), account.Port);
    account.Logon = store.GetAppSetting(AccountKey(index, "LOGON"), QString()) == OAuth2Value ? LogonMethod::OAuth2
                                                                                               : LogonMethod::Password;
    return account;
}

bool SameName(const QString& a, const QString& b)
{
    return TrimBlanks(a) == TrimBlanks(b);
}

// The same mailbox on the same server and port: its secrets are shared.
bool SameMailbox(const NamedAccount& account, const QString& host, qint32 port, const QString& mailbox)
{
    return account.Host == host && account.Port == port && account.Mailbox == mailbox;
}

} // namespace

AccountList::AccountList(AppSettings& store, PasswordStore& passwords)
    : store_(store)
    , passwords_(passwords)
{
}

QString AccountList::MigratedName(const QString& mailbox, const QString& host)
{
    return mailbox + QStringLiteral(" (") + host + QLatin1Char(')');
}

// Read without writing: the list is written the first time an account is
// saved or removed, so that opening and leaving the dialog changes nothing.
QList<NamedAccount> AccountList::MigratedAccounts() const
{
    QList<NamedAccount> accounts;
    // Only an account the user once confirmed: a fresh installation starts
    // with an empty list, not with the dialog's example.
    if (store_.HasAppSetting(QStringLiteral("POP3")) && store_.HasAppSetting(QStringLiteral("MBOX"))) {
        NamedAccount account;
        account.Host = store_.GetAppSetting(QStringLiteral("POP3"), QString());
        account.Port = ReadPortNumber(store_.GetAppSetting(QStringLiteral("PORT"), QString())).value_or(DefaultPop3Port);
        account.Mailbox = store_.GetAppSetting(QStringLiteral("MBOX"), QString());
        account.Security = StoredSecurity(store_.GetAppSetting(QStringLiteral("SECURITY"), QString()), account.Port);
        account.Logon = store_.GetAppSetting(QStringLiteral("LOGON"), QString()) == OAuth2Value ? LogonMethod::OAuth2
                                                                                                 : LogonMethod::Password;
        account.Name = MigratedName(account.Mailbox, account.Host);
        accounts.append(account);
    }
    return accounts;
}

QList<NamedAccount> AccountList::Accounts()
{
    if (!store_.HasAppSetting(CountKey))
        return MigratedAccounts();
    bool readable = false;
    const int count = store_.GetAppSetting(CountKey, QString()).toInt(&readable);
    QList<NamedAccount> accounts;
    for (int index = 0; readable && index < count && index < 1000; ++index) {
        NamedAccount account = ReadAccount(store_, index);
        if (!TrimBlanks(account.Name).isEmpty())
            accounts.append(account);
    }
    return accounts;
}

std::optional<NamedAccount> AccountList::Find(const QString& name)
{
    for (const NamedAccount& account : Accounts())
        if (SameName(account.Name, name))
            return account;
    return std::nullopt;
}

bool AccountList::ForSession(const NamedAccount& account, SessionAccount& session)
{
    session = {};
    session.ServerName = account.Host;
    session.ServerPort = account.Port;
    session.MailboxName = account.Mailbox;
    session.Security = account.Security;
    session.Logon = account.Logon;
    if (account.Logon == LogonMethod::OAuth2)
        return true;
    return ReadSecret(passwords_, PasswordSecretKey(account.Mailbox, account.Host, account.Port),
                      session.MailboxPassword)
        == PasswordStore::Result::Ok;
}

void AccountList::ForSessionLater(const NamedAccount& account, QObject* context,
                                  std::function<void(bool ok, const SessionAccount& session)> done)
{
    SessionAccount session;
    session.ServerName = account.Host;
    session.ServerPort = account.Port;
    session.MailboxName = account.Mailbox;
    session.Security = account.Security;
    session.Logon = account.Logon;
    if (account.Logon == LogonMethod::OAuth2) {
        QMetaObject::invokeMethod(context, [session, done] { done(true, session); }, Qt::QueuedConnection);
        return;
    }
    ReadSecretLater(passwords_, PasswordSecretKey(account.Mailbox, account.Host, account.Port), context,
                    [session, done](PasswordStore::Result result, const QString& password) mutable {
                        session.MailboxPassword = password;
                        done(result == PasswordStore::Result::Ok, session);
                    });
}

void AccountList::Write(const QList<NamedAccount>& accounts)
{
    bool readable = false;
    const int before = store_.GetAppSetting(CountKey, QString()).toInt(&readable);
    for (int index = accounts.size(); readable && index < before && index < 1000; ++index)
        store_.RemoveAppSetting(QStringLiteral("ACCOUNT%1").arg(index + 1));
    for (int index = 0; index < accounts.size(); ++index) {
        const NamedAccount& account = accounts.at(index);
        store_.SaveAppSetting(AccountKey(index, "NAME"), TrimBlanks(account.Name));
        store_.SaveAppSetting(AccountKey(index, "POP3"), account.Host);
        store_.SaveAppSetting(AccountKey(index, "PORT"), QString::number(account.Port));
        store_.SaveAppSetting(AccountKey(index, "MBOX"), account.Mailbox);
        store_.SaveAppSetting(AccountKey(index, "SECURITY"), SecuritySettingValue(account.Security));
        store_.SaveAppSetting(AccountKey(index, "LOGON"),
                              account.Logon == LogonMethod::OAuth2 ? OAuth2Value : QStringLiteral("Passwort"));
    }
    store_.SaveAppSetting(CountKey, QString::number(accounts.size()));
}

bool AccountList::Save(const NamedAccount& account)
{
    QList<NamedAccount> accounts = Accounts();
    NamedAccount saved = account;
    saved.Name = TrimBlanks(account.Name);
    saved.Mailbox = TrimBlanks(account.Mailbox); // as the session logs on with it and keys its secrets
    // Until the list is first written, the single account of an earlier
    // version is listed; when it is the mailbox saved now (the login dialog
    // has just written it there), it is this account, not a second one.
    if (!store_.HasAppSetting(CountKey))
        accounts.removeIf([&](const NamedAccount& single) {
            return SameMailbox(single, saved.Host, saved.Port, saved.Mailbox);
        });
    auto same = std::find_if(accounts.begin(), accounts.end(),
                             [&](const NamedAccount& other) { return SameName(other.Name, saved.Name); });
    if (same != accounts.end())
        *same = saved;
    else
        accounts.append(saved);
    Write(accounts);
    return store_.Flush();
}

bool AccountList::Remove(const QString& name)
{
    QList<NamedAccount> accounts = Accounts();
    const auto gone = std::find_if(accounts.begin(), accounts.end(),
                                   [&](const NamedAccount& other) { return SameName(other.Name, name); });
    if (gone == accounts.end())
        return true;
    const NamedAccount removed = *gone;
    accounts.erase(gone);
    const bool shared = std::any_of(accounts.begin(), accounts.end(), [&](const NamedAccount& other) {
        return SameMailbox(other, removed.Host, removed.Port, removed.Mailbox);
    });
    // Whatever the account kept in the secret store goes with it: the
    // password, and the refresh token of a sign-in in the browser (also one
    // left from when it logged on the other way).
    if (!shared) {
        RemoveSecret(passwords_, PasswordSecretKey(removed.Mailbox, removed.Host, removed.Port));
        RemoveSecret(passwords_, RefreshTokenSecretKey(removed.Mailbox, removed.Host, removed.Port));
    }
    Write(accounts);
    if (SameName(CurrentName(), removed.Name))
        store_.RemoveAppSetting(CurrentKey);
    return store_.Flush();
}

void AccountList::KeepSingleAccount(const QString& host, qint32 port, const QString& mailbox)
{
    if (store_.HasAppSetting(CountKey))
        return;
    const QList<NamedAccount> single = MigratedAccounts();
    if (!single.isEmpty() && !SameMailbox(single.first(), host, port, mailbox))
        Write(single);
}

QString AccountList::CurrentName() const
{
    if (!store_.HasAppSetting(CountKey)) {
        const QList<NamedAccount> migrated = MigratedAccounts();
        return migrated.isEmpty() ? QString() : migrated.first().Name;
    }
    return store_.GetAppSetting(CurrentKey, QString());
}

void AccountList::SetCurrentName(const QString& name)
{
    store_.SaveAppSetting(CurrentKey, TrimBlanks(name));
}
