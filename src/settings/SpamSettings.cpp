/*
 * Loads the two spam options from strings in the settings store and saves them back. Save flushes
 * and reports whether the write reached the file.
 */
#include "SpamSettings.h"

#include "settings/AppSettings.h"

namespace {

const QString LearnDeletedKey = QStringLiteral("LEARNDELETEDASSPAM");
const QString AutoMarkKey = QStringLiteral("AUTOMARKSPAMSCORE");

} // namespace

SpamSettings::SpamSettings(AppSettings& store)
    : store_(store)
{
}

SpamOptions SpamSettings::Load() const
{
    SpamOptions options;
    // A missing key reads as "0"; only exactly "1" turns the option on.
    options.learnDeletedAsSpam = store_.GetAppSetting(LearnDeletedKey, QStringLiteral("0")) == QLatin1String("1");
    bool isNumber = false;
    const int score = store_.GetAppSetting(AutoMarkKey, QString()).toInt(&isNumber);
    // Text that is not a number, or a score outside 0 to 100, leaves autoMarkFrom empty, which
    // means off. Save writes empty text for off.
    if (isNumber && score >= 0 && score <= 100)
        options.autoMarkFrom = score;
    return options;
}

bool SpamSettings::Save(const SpamOptions& options)
{
    store_.SaveAppSetting(LearnDeletedKey, options.learnDeletedAsSpam ? QStringLiteral("1") : QStringLiteral("0"));
    store_.SaveAppSetting(AutoMarkKey, options.autoMarkFrom ? QString::number(*options.autoMarkFrom) : QString());
    return store_.Flush();
}
