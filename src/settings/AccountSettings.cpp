#include "AccountSettings.h"

#include "util/TrimBlanks.h"
#include "session/SessionAccount.h"
#include "settings/AppSettings.h"
#include "settings/ExampleAccount.h"
#include "settings/AccountList.h"
#include "settings/PasswordStore.h"
#include "settings/ScrambleText.h"
#include "settings/SecretKeys.h"
#include "settings/ServerEntry.h"

#include <QCoreApplication>

namespace {

// The context of these texts in the translation (translations/).
struct AccountTexts
{
    Q_DECLARE_TR_FUNCTIONS(AccountTexts)
};

const QString HostKey = QStringLiteral("POP3");
const QString PortKey = QStringLiteral("PORT");
const QString MailboxKey = QStringLiteral("MBOX");
const QString SecurityKey = QStringLiteral("SECURITY");
const QString LegacyPasswordKey = QStringLiteral("PASS");
const QString LogonKey = QStringLiteral("LOGON");
const QString OAuth2Value = QStringLiteral("OAuth2");
const QString PasswordValue = QStringLiteral("Passwort");

} // namespace

AccountSettings::AccountSettings(AppSettings& store, PasswordStore& passwords)
    : store_(store)
    , passwords_(passwords)
{
}

QString AccountSettings::PasswordKey(const QString& mailbox, const QString& host, qint32 port)
{
    return PasswordSecretKey(mailbox, host, port).current;
}

AccountEntries AccountSettings::LoadAccountSettings()
{
    const QString host = store_.GetAppSetting(HostKey, ExampleServerName());
    // A stored port that is not a port (an edited file): the dialog shows the
    // default port, and only a password kept for that port is offered. The
    // settings stay as they are until the user confirms the dialog.
    const qint32 port = ReadPortNumber(store_.GetAppSetting(PortKey, QStringLiteral("110"))).value_or(DefaultPop3Port);
    const QString mailbox = store_.GetAppSetting(MailboxKey, ExampleMailboxName());

    AccountEntries entries;
    entries.ServerEntry = JoinServerEntry(host, port);
    entries.MailboxEntry = mailbox;
    entries.Security = StoredSecurity(store_.GetAppSetting(SecurityKey, QString()), port);
    const QString logon = store_.GetAppSetting(LogonKey, QString());
    entries.LogonStored = !logon.isEmpty();
    entries.Logon = logon.compare(OAuth2Value, Qt::CaseInsensitive) == 0 ? LogonMethod::OAuth2 : LogonMethod::Password;

    const SecretKey key = PasswordSecretKey(mailbox, host, port);
    if (store_.HasAppSetting(LegacyPasswordKey)) {
        entries.PasswordEntry = ScrambleText(store_.GetAppSetting(LegacyPasswordKey, QString()), false);
        // Gone from the settings file only once it is safe in the secret store.
        if (WriteSecret(passwords_, key, entries.PasswordEntry) == PasswordStore::Result::Ok) {
            store_.RemoveAppSetting(LegacyPasswordKey);
            store_.Flush();
        }
        return entries;
    }
    if (ReadSecret(passwords_, key, entries.PasswordEntry) != PasswordStore::Result::Ok)
        entries.PasswordEntry.clear();
    return entries;
}

QString AccountSettings::SaveAccountSettings(const AccountEntries& entries, SessionAccount& account)
{
    const ServerEntryParts server = ReadServerEntry(TrimBlanks(entries.ServerEntry));
    if (!server.error.isEmpty())
        return server.error; // nothing is stored, the account stays as it was
    account.ServerName = server.host;
    // "SSL/TLS" without a port means the POP3S port, not plain POP3's.
    account.ServerPort = entries.Security == ConnectionSecurity::Implicit && !server.portGiven ? Pop3sPort : server.port;
    account.MailboxName = TrimBlanks(entries.MailboxEntry);
    account.Security = entries.Security;
    account.Logon = entries.Logon;
    // An OAuth2 account sends no password; the one stored stays for a return
    // to the password logon.
    account.MailboxPassword = entries.Logon == LogonMethod::OAuth2 ? QString() : entries.PasswordEntry;

    // The single account of an earlier version goes into the list of named
    // accounts before these keys name another mailbox.
    AccountList(store_, passwords_).KeepSingleAccount(account.ServerName, account.ServerPort, account.MailboxName);
    store_.SaveAppSetting(HostKey, account.ServerName);
    store_.SaveAppSetting(PortKey, QString::number(account.ServerPort));
    store_.SaveAppSetting(MailboxKey, account.MailboxName);
    store_.SaveAppSetting(SecurityKey, SecuritySettingValue(account.Security));
    store_.SaveAppSetting(LogonKey, entries.Logon == LogonMethod::OAuth2 ? OAuth2Value : PasswordValue);
    store_.RemoveAppSetting(LegacyPasswordKey);

    QStringList notices;
    if (entries.Logon == LogonMethod::OAuth2) {
        if (!store_.Flush())
            notices.append(AccountTexts::tr("Die Anmeldedaten konnten nicht gespeichert werden:\n")
                           + store_.FilePath());
        return notices.join(QStringLiteral("\n\n"));
    }
    const SecretKey key = PasswordSecretKey(account.MailboxName, account.ServerName, account.ServerPort);
    const PasswordStore::Result kept = account.MailboxPassword.isEmpty() ? RemoveSecret(passwords_, key)
                                                                         : WriteSecret(passwords_, key, account.MailboxPassword);
    if (kept == PasswordStore::Result::Unavailable)
        notices.append(AccountTexts::tr("Das Passwort wurde nicht gespeichert, weil kein Schlüsselbund des Desktops "
                                        "(Secret Service) erreichbar ist. Die Anmeldung läuft trotzdem; beim "
                                        "nächsten Mal geben Sie das Passwort bitte erneut ein.\n\n(")
                       + passwords_.LastError() + QLatin1Char(')'));
    if (!store_.Flush())
        notices.append(AccountTexts::tr("Die Anmeldedaten konnten nicht gespeichert werden:\n")
                       + store_.FilePath());
    return notices.join(QStringLiteral("\n\n"));
}
