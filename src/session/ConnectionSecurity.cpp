/*
 * Keeps one table linking each connection security mode to its shown name and its stored setting
 * value. The list of choices, the names and the stored values are all read from it, so the table's
 * order is the order of the choices. StoredSecurity and UsesImplicitTls add the rules that depend
 * on the port.
 */
#include "ConnectionSecurity.h"

#include <QCoreApplication>

#include <array>

namespace {

struct SecurityEntry {
    ConnectionSecurity security;
    const char* name;
    const char* settingValue;
};

// Only "Automatisch" and "Keine" are marked for translation. SecurityName still passes every name
// through translate.
constexpr std::array<SecurityEntry, 4> Entries {{
    {ConnectionSecurity::Automatic, QT_TRANSLATE_NOOP("ConnectionSecurity", "Automatisch"), "auto"},
    {ConnectionSecurity::Implicit, "SSL/TLS", "tls"},
    {ConnectionSecurity::StartTls, "STARTTLS", "starttls"},
    {ConnectionSecurity::None, QT_TRANSLATE_NOOP("ConnectionSecurity", "Keine"), "none"},
}};

const SecurityEntry& EntryOf(ConnectionSecurity security)
{
    for (const SecurityEntry& entry : Entries) {
        if (entry.security == security)
            return entry;
    }
    // Reached only by a value outside the table, which falls back to the Automatic entry.
    return Entries.front();
}

} // namespace

QList<ConnectionSecurity> SecurityChoices()
{
    QList<ConnectionSecurity> choices;
    for (const SecurityEntry& entry : Entries)
        choices.append(entry.security);
    return choices;
}

QString SecurityName(ConnectionSecurity security)
{
    return QCoreApplication::translate("ConnectionSecurity", EntryOf(security).name);
}

QString SecuritySettingValue(ConnectionSecurity security)
{
    return QString::fromLatin1(EntryOf(security).settingValue);
}

std::optional<ConnectionSecurity> SecurityFromSettingValue(const QString& value)
{
    for (const SecurityEntry& entry : Entries) {
        // The comparison ignores case, so "TLS" reads as Implicit.
        if (value.compare(QLatin1String(entry.settingValue), Qt::CaseInsensitive) == 0)
            return entry.security;
    }
    return std::nullopt;
}

ConnectionSecurity StoredSecurity(const QString& value, qint32 port)
{
    // An empty value is checked first and means Automatic.
    if (value.isEmpty())
        return ConnectionSecurity::Automatic;
    if (const auto known = SecurityFromSettingValue(value))
        return *known;
    // An unknown value gives Implicit on port 995 and StartTls on any other port, for example 110;
    // neither gives None.
    return port == Pop3sPort ? ConnectionSecurity::Implicit : ConnectionSecurity::StartTls;
}

bool UsesImplicitTls(ConnectionSecurity security, quint16 port)
{
    // Automatic starts with TLS only on 995, while Implicit does on any port.
    return security == ConnectionSecurity::Implicit || (security == ConnectionSecurity::Automatic && port == Pop3sPort);
}
