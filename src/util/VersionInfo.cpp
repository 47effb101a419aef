/*
 * Formats the program's version from build-time constants. It also reads the running kernel's
 * release through uname and packs it into one 32-bit code, which OsVersionText unpacks again as
 * "major.minor.build".
 */
#include "VersionInfo.h"

#include "util/ReadNumber.h"
#include "util/Version.h"

#include <QStringList>
#include <sys/utsname.h>

QString VersionText()
{
    return QStringLiteral(" (V%1.%2.%3)")
        .arg(MAILVANE_VERSION_MAJOR)
        .arg(MAILVANE_VERSION_MINOR)
        .arg(MAILVANE_VERSION_PATCH);
}

quint32 PackOsVersion(quint32 major, quint32 minor, quint32 build, int platformFamily)
{
    if (platformFamily == 1)
        return build;
    // Each part is masked to its field, so a minor of 256 becomes 0 and a build of 70000 keeps
    // only its low 16 bits, without spilling into the neighbouring field.
    return ((major & 0xFF) << 24) | ((minor & 0xFF) << 16) | (build & 0xFFFF);
}

quint32 OsVersionCode()
{
    utsname system {};
    // If uname fails the code is 0, which OsVersionText shows as "0.0.0".
    if (uname(&system) != 0)
        return 0;
    const QStringList parts = QString::fromLatin1(system.release).split(QLatin1Char('.'));
    const auto part = [&parts](int i) {
        // Each dot-separated part is read leniently, so "76-amd64" reads 76; a missing part or a
        // value beyond 32 bits gives 0.
        return quint32(RoundToInt32(ReadNumber(parts.value(i))).value_or(0));
    };
    return PackOsVersion(part(0), part(1), part(2), 2);
}

QString OsVersionText(quint32 code)
{
    return QStringLiteral("%1.%2.%3").arg(code >> 24).arg((code >> 16) & 0xFF).arg(code & 0xFFFF);
}

QString OsVersionText()
{
    return OsVersionText(OsVersionCode());
}
