/*
 * Keeps one window layout per screen setup, under keys built from the name ScreenSetupName gives.
 * Load needs geometry that decodes; every other value has a default when it is missing or bad.
 */
#include "WindowLayoutSettings.h"

#include "settings/AppSettings.h"

#include <QStringList>
#include <algorithm>
#include <tuple>

namespace {

QString Key(const QString& screenSetup, const char* name)
{
    // For ("1920x1080at0.0", "SORT") this gives "LAYOUT_1920x1080at0.0_SORT".
    return QStringLiteral("LAYOUT_") + screenSetup + QLatin1Char('_') + QLatin1String(name);
}

std::optional<QByteArray> FromBase64(const QString& text)
{
    // Any character that is not base64 aborts the decoding. An empty result is treated the same
    // way, so a missing key reads as nothing.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

WindowLayoutSettings::WindowLayoutSettings(AppSettings& store)
    : store_(store)
{
}

QString WindowLayoutSettings::ScreenSetupName(QList<QRect> screens)
{
    // Sorting by x, y, width and height makes the name independent of the order in which screens
    // are listed. A screen at x=0 always comes before one at x=1280.
    std::sort(screens.begin(), screens.end(), [](const QRect& a, const QRect& b) {
        return std::tuple(a.x(), a.y(), a.width(), a.height()) < std::tuple(b.x(), b.y(), b.width(), b.height());
    });
    QStringList names;
    for (const QRect& screen : screens)
        names.append(QStringLiteral("%1x%2at%3.%4").arg(screen.width()).arg(screen.height()).arg(screen.x()).arg(screen.y()));
    return names.join(QLatin1Char('_'));
}

std::optional<WindowLayout> WindowLayoutSettings::Load(const QString& screenSetup) const
{
    const std::optional<QByteArray> geometry = FromBase64(store_.GetAppSetting(Key(screenSetup, "GEOMETRY"), QString()));
    if (!geometry)
        return std::nullopt;
    WindowLayout layout;
    layout.windowGeometry = *geometry;
    // Without the geometry nothing is restored. Each other value is read on
    // its own; one that cannot be read stays as at the first start.
    layout.listColumns = FromBase64(store_.GetAppSetting(Key(screenSetup, "COLUMNS"), QString())).value_or(QByteArray());
    // A missing or non-numeric value reads as 0.
    layout.listColumnCount = store_.GetAppSetting(Key(screenSetup, "COLUMNCOUNT"), QString()).toInt();
    // A negative value is clamped to 0, which means not sorted.
    layout.sortHeader = std::max(0, store_.GetAppSetting(Key(screenSetup, "SORT"), QString()).toInt());
    // Only "0" means descending; a missing key or any other value means ascending.
    layout.sortAscending = store_.GetAppSetting(Key(screenSetup, "ASCENDING"), QStringLiteral("1")) != QStringLiteral("0");
    return layout;
}

bool WindowLayoutSettings::Save(const QString& screenSetup, const WindowLayout& layout)
{
    store_.SaveAppSetting(Key(screenSetup, "GEOMETRY"), QString::fromLatin1(layout.windowGeometry.toBase64()));
    // An empty header state is stored as empty text, which Load reads back as an empty state
    // through value_or.
    store_.SaveAppSetting(Key(screenSetup, "COLUMNS"), QString::fromLatin1(layout.listColumns.toBase64()));
    store_.SaveAppSetting(Key(screenSetup, "COLUMNCOUNT"), QString::number(layout.listColumnCount));
    store_.SaveAppSetting(Key(screenSetup, "SORT"), QString::number(layout.sortHeader));
    store_.SaveAppSetting(Key(screenSetup, "ASCENDING"), layout.sortAscending ? QStringLiteral("1") : QStringLiteral("0"));
    return store_.Flush();
}

QString WindowLayoutSettings::FilePath() const
{
    return store_.FilePath();
}
