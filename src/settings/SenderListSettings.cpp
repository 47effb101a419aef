#include "SenderListSettings.h"

#include "settings/AppSettings.h"

namespace {

// Entries a person may have edited in the file: each read as typed in the
// dialog, the unusable ones and repeats left out.
QStringList ReadList(const QString& value)
{
    QStringList entries;
    for (const QString& line : value.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString entry = SenderListEntry(line);
        if (!entry.isEmpty() && !entries.contains(entry))
            entries.append(entry);
    }
    return entries;
}

} // namespace

SenderListSettings::SenderListSettings(AppSettings& store)
    : store_(store)
{
}

SenderLists SenderListSettings::Load() const
{
    return {ReadList(store_.GetAppSetting(QLatin1String(BlockListKey), {})),
            ReadList(store_.GetAppSetting(QLatin1String(TrustListKey), {}))};
}

bool SenderListSettings::Save(const SenderLists& lists)
{
    const SenderLists before = Load();
    store_.SaveAppSetting(QLatin1String(BlockListKey), lists.blocked.join(QLatin1Char('\n')));
    store_.SaveAppSetting(QLatin1String(TrustListKey), lists.trusted.join(QLatin1Char('\n')));
    if (store_.Flush())
        return true;
    store_.SaveAppSetting(QLatin1String(BlockListKey), before.blocked.join(QLatin1Char('\n')));
    store_.SaveAppSetting(QLatin1String(TrustListKey), before.trusted.join(QLatin1Char('\n')));
    return false;
}
