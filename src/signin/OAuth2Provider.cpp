#include "OAuth2Provider.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <QCoreApplication>

namespace {

// The context of these texts in the translation (translations/).
struct ProviderTexts
{
    Q_DECLARE_TR_FUNCTIONS(ProviderTexts)
};

} // namespace

#ifndef MAILVANE_MICROSOFT_CLIENT_ID
#define MAILVANE_MICROSOFT_CLIENT_ID ""
#endif
#ifndef MAILVANE_GOOGLE_CLIENT_ID
#define MAILVANE_GOOGLE_CLIENT_ID ""
#endif
#ifndef MAILVANE_GOOGLE_CLIENT_SECRET
#define MAILVANE_GOOGLE_CLIENT_SECRET ""
#endif

namespace {

// The text after "key=" in `group` of the file, as typed: QSettings would
// take the quotes of a command line for its own and split it at commas.
QString TypedValue(const QString& path, const QString& group, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inGroup = line.mid(1, line.size() - 2).trimmed() == group;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inGroup && equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

} // namespace

bool OAuth2Provider::Serves(const QString& host) const
{
    const QString wanted = host.trimmed();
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
    Reload();
}

void OAuth2Providers::Reload()
{
    providers_ = BuiltInProviders();
    for (const QString& folder : folders_) {
        const QString path = QDir(folder).filePath(QLatin1String(FileName));
        if (!QFile::exists(path))
            continue;
        QSettings file(path, QSettings::IniFormat);
        for (const QString& group : file.childGroups()) {
            auto found = std::find_if(providers_.begin(), providers_.end(),
                                      [&](const OAuth2Provider& provider) { return provider.Name == group; });
            if (found == providers_.end()) {
                providers_.append({.Name = group});
                found = providers_.end() - 1;
            }
            file.beginGroup(group);
            const auto text = [&](const char* key, QString& value) {
                if (file.contains(QLatin1String(key)))
                    value = file.value(QLatin1String(key)).toString().trimmed();
            };
            text("AuthorizationUrl", found->AuthorizationUrl);
            text("TokenUrl", found->TokenUrl);
            text("ClientId", found->ClientId);
            text("ClientSecret", found->ClientSecret);
            text("Scope", found->Scope);
            text("Mechanism", found->Mechanism);
            if (file.contains(QStringLiteral("TokenCommand")))
                found->TokenCommand = TypedValue(path, group, QStringLiteral("TokenCommand"));
            text("RedirectHost", found->RedirectHost);
            if (found->RedirectHost != QLatin1String("localhost"))
                found->RedirectHost = QStringLiteral("127.0.0.1"); // nothing but the loopback
            // "a, b" comes back as a list, a single name as text.
            if (file.contains(QStringLiteral("Servers"))) {
                found->Servers.clear();
                for (const QString& server : file.value(QStringLiteral("Servers")).toStringList()) {
                    if (!server.trimmed().isEmpty())
                        found->Servers.append(server.trimmed());
                }
            }
            found->Mechanism = found->Mechanism.toUpper();
            file.endGroup();
        }
    }
}

const OAuth2Provider* OAuth2Providers::ForServer(const QString& host) const
{
    const auto found = std::find_if(providers_.begin(), providers_.end(),
                                    [&](const OAuth2Provider& provider) { return provider.Serves(host); });
    return found != providers_.end() ? &*found : nullptr;
}

QString OAuth2Providers::MissingClientIdText(const OAuth2Provider& provider) const
{
    if (!provider.TokenCommand.isEmpty())
        return {};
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
    for (const QString& folder : folders_)
        files.append(QDir(folder).filePath(QLatin1String(FileName)));
    return ProviderTexts::tr("Für die Anmeldung im Browser bei „%1“ fehlt: %2.\n\n"
                             "Wer Mailvane weitergibt, registriert dafür beim Anbieter eine eigene Anwendung "
                             "(Client-ID) und trägt sie beim Bauen ein. Sie können sie auch selbst eintragen, "
                             "ohne das Programm neu zu bauen: in der Gruppe [%1] der Datei\n%3\n"
                             "(Schlüssel ClientId, bei Bedarf ClientSecret). Näheres steht in der Hilfe.")
        .arg(provider.Name, missing.join(QStringLiteral(", ")), files.join(QStringLiteral("\noder\n")));
}
