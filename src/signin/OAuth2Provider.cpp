/*
 * Builds the list of sign-in providers, starting from two built-in entries whose client ids come
 * from build-time macros. Then, for each configuration folder in order, the groups of an INI file
 * override fields of the provider with the same name or add a new one. Addresses pass through
 * IsSafeEndpoint, and a refused one is kept as a German message in the provider's Refused map.
 * UnusableText reports those messages before it checks that ClientId and both URLs are set. Host
 * lookup goes through Serves, which compares trimmed names without regard to case.
 */
#include "OAuth2Provider.h"

#include "util/WireText.h"

#include <QDir>
#include <QHash>
#include <QHostAddress>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <QCoreApplication>

namespace {

// The context of these texts in the translation (translations/).
struct ProviderTexts
{
    // Gives tr() a translation context of its own for these free functions.
    Q_DECLARE_TR_FUNCTIONS(ProviderTexts)
};

} // namespace

#ifndef MAILVANE_MICROSOFT_CLIENT_ID
// Without the macro from the build the client id is empty, which UnusableText reports as a missing
// ClientId unless a file sets one.
#define MAILVANE_MICROSOFT_CLIENT_ID ""
#endif
#ifndef MAILVANE_GOOGLE_CLIENT_ID
#define MAILVANE_GOOGLE_CLIENT_ID ""
#endif
#ifndef MAILVANE_GOOGLE_CLIENT_SECRET
#define MAILVANE_GOOGLE_CLIENT_SECRET ""
#endif

namespace {

// The text after "key=" in each group of the file, as typed (the first in a
// group counts): QSettings would take the quotes of a command line for its
// own and split it at commas. One pass over the file, whatever the number of
// groups.
QHash<QString, QString> TypedValues(const QString& path, const QString& key)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QString group;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // A header is any trimmed line in brackets; "[ Name ]" gives the group Name.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2).trimmed();
            inGroup = true;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Lines before the first header are ignored, and a key counts only if its trimmed name
        // matches exactly. The value keeps its quotes and commas, e.g. TokenCommand = "tool" --a,b
        // gives "tool" --a,b.
        if (inGroup && equals > 0 && line.left(equals).trimmed() == key && !values.contains(group))
            values.insert(group, line.mid(equals + 1).trimmed());
    }
    return values;
}

} // namespace

bool IsSafeEndpoint(const QString& url)
{
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    const QString host = address.host();
    // QHostAddress does not resolve the name localhost, hence the separate text comparison.
    return scheme == QLatin1String("http")
        && (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback());
}

bool OAuth2Provider::Serves(const QString& host) const
{
    const QString wanted = host.trimmed();
    // A blank host matches nothing, even when Servers holds a blank entry.
    return !wanted.isEmpty() && std::any_of(Servers.begin(), Servers.end(), [&](const QString& server) {
        return server.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

QList<OAuth2Provider> BuiltInProviders()
{
    OAuth2Provider microsoft;
    microsoft.Name = QStringLiteral("Microsoft");
    microsoft.AuthorizationUrl = QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0/authorize");
    microsoft.TokenUrl = QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0/token");
    microsoft.ClientId = QStringLiteral(MAILVANE_MICROSOFT_CLIENT_ID);
    microsoft.Scope = QStringLiteral("https://outlook.office.com/POP.AccessAsUser.All offline_access");
    microsoft.Mechanism = QStringLiteral("XOAUTH2");
    microsoft.Servers = {QStringLiteral("outlook.office365.com"), QStringLiteral("pop-mail.outlook.com")};
    microsoft.RedirectHost = QStringLiteral("localhost"); // as a public client registers it

    OAuth2Provider google;
    google.Name = QStringLiteral("Google");
    google.AuthorizationUrl = QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth");
    google.TokenUrl = QStringLiteral("https://oauth2.googleapis.com/token");
    google.ClientId = QStringLiteral(MAILVANE_GOOGLE_CLIENT_ID);
    google.ClientSecret = QStringLiteral(MAILVANE_GOOGLE_CLIENT_SECRET);
    google.Scope = QStringLiteral("https://mail.google.com/");
    google.Servers = {QStringLiteral("pop.gmail.com")};
    return {microsoft, google};
}

QStringList OAuth2Providers::DefaultFolders()
{
    return {QStringLiteral("/etc/xdg/mailvane"),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mailvane")};
}

OAuth2Providers::OAuth2Providers(const QStringList& folders)
    : folders_(folders)
{
    // The list is filled at construction, so it is usable without a call to Reload.
    Reload();
}

void OAuth2Providers::Reload()
{
    // Starts from the built-ins each time, so a group removed from a file stops counting on the
    // next reload.
    providers_ = BuiltInProviders();
    for (const QString& folder : folders_) {
        const QString path = QDir(folder).filePath(QLatin1String(FileName));
        if (!QFile::exists(path))
            continue;
        QSettings file(path, QSettings::IniFormat);
        // Read from the raw text, since QSettings would strip quotes and split at commas.
        const QHash<QString, QString> commands = TypedValues(path, QStringLiteral("TokenCommand"));
        for (const QString& group : file.childGroups()) {
            // A group whose name equals an existing provider's, with case, changes that provider;
            // later folders thus override earlier ones key by key.
            auto found = std::find_if(providers_.begin(), providers_.end(),
                                      [&](const OAuth2Provider& provider) { return provider.Name == group; });
            if (found == providers_.end()) {
                providers_.append({.Name = group});
                found = providers_.end() - 1;
            }
            file.beginGroup(group);
            // Only keys present in the group change a field; a key given empty clears it.
            const auto text = [&](const char* key, QString& value) {
                if (file.contains(QLatin1String(key)))
                    value = file.value(QLatin1String(key)).toString().trimmed();
            };
            // An address in the clear would carry the client secret, the
            // code and the tokens for anyone on the way to read.
            const auto address = [&](const char* key, QString& value) {
                if (!file.contains(QLatin1String(key)))
                    return;
                const QString typed = file.value(QLatin1String(key)).toString().trimmed();
                // An empty address is taken and clears the field, which UnusableText then reports
                // as missing; a refused address clears it too.
                const bool safe = typed.isEmpty() || IsSafeEndpoint(typed);
                value = safe ? typed : QString();
                if (safe) {
                    // A safe value in a later folder removes a refusal left by an earlier one.
                    found->Refused.remove(QLatin1String(key));
                    return;
                }
                //: %1: the address as written, %2: its key, %3: the file
                found->Refused.insert(QLatin1String(key),
                                      ProviderTexts::tr("Die Adresse „%1“ (Schlüssel %2 in der Datei %3) wird nicht "
                                                        "verwendet: Sie muss mit https:// beginnen. Unverschlüsselt "
                                                        "(http://) geht nur eine Adresse auf diesem Rechner "
                                                        "(127.0.0.1, ::1 oder localhost).")
                                          .arg(PrintableText(typed.left(200)), QLatin1String(key), path));
            };
            address("AuthorizationUrl", found->AuthorizationUrl);
            address("TokenUrl", found->TokenUrl);
            text("ClientId", found->ClientId);
            text("ClientSecret", found->ClientSecret);
            text("Scope", found->Scope);
            text("Mechanism", found->Mechanism);
            // The key's presence is checked through QSettings, but its value comes from the raw
            // scan of this folder's file.
            if (file.contains(QStringLiteral("TokenCommand")))
                found->TokenCommand = commands.value(group);
            text("RedirectHost", found->RedirectHost);
            // Any value other than exactly localhost, e.g. example.org or an empty one, becomes
            // 127.0.0.1.
            if (found->RedirectHost != QLatin1String("localhost"))
                found->RedirectHost = QStringLiteral("127.0.0.1"); // nothing but the loopback
            // "a, b" comes back as a list, a single name as text.
            if (file.contains(QStringLiteral("Servers"))) {
                // The list replaces, rather than extends, the servers of the earlier source; blank
                // entries are dropped.
                found->Servers.clear();
                for (const QString& server : file.value(QStringLiteral("Servers")).toStringList()) {
                    if (!server.trimmed().isEmpty())
                        found->Servers.append(server.trimmed());
                }
            }
            // Applied to every group, so xoauth2 in a file becomes XOAUTH2.
            found->Mechanism = found->Mechanism.toUpper();
            file.endGroup();
        }
    }
}

const OAuth2Provider* OAuth2Providers::ForServer(const QString& host) const
{
    // When two providers serve the same host, the first in list order wins, built-ins before those
    // added by files.
    const auto found = std::find_if(providers_.begin(), providers_.end(),
                                    [&](const OAuth2Provider& provider) { return provider.Serves(host); });
    return found != providers_.end() ? &*found : nullptr;
}

QString OAuth2Providers::UnusableText(const OAuth2Provider& provider) const
{
    // A token command needs no addresses or client id, so nothing else is checked.
    if (!provider.TokenCommand.isEmpty())
        return {};
    // Refused addresses are reported before missing fields, joined by blank lines in key order.
    if (!provider.Refused.isEmpty())
        return QStringList(provider.Refused.values()).join(QStringLiteral("\n\n"));
    QStringList missing;
    if (provider.ClientId.isEmpty())
        missing.append(QStringLiteral("ClientId"));
    if (provider.AuthorizationUrl.isEmpty())
        missing.append(QStringLiteral("AuthorizationUrl"));
    if (provider.TokenUrl.isEmpty())
        missing.append(QStringLiteral("TokenUrl"));
    if (missing.isEmpty())
        return {};
    QStringList files;
    // The message names each folder's file path, whether that file exists or not.
    for (const QString& folder : folders_)
        files.append(QDir(folder).filePath(QLatin1String(FileName)));
    return ProviderTexts::tr("Für die Anmeldung im Browser bei „%1“ fehlt: %2.\n\n"
                             "Wer Mailvane weitergibt, registriert dafür beim Anbieter eine eigene Anwendung "
                             "(Client-ID) und trägt sie beim Bauen ein. Sie können sie auch selbst eintragen, "
                             "ohne das Programm neu zu bauen: in der Gruppe [%1] der Datei\n%3\n"
                             "(Schlüssel ClientId, bei Bedarf ClientSecret). Näheres steht in der Hilfe.")
        .arg(provider.Name, missing.join(QStringLiteral(", ")), files.join(QStringLiteral("\noder\n")));
}
