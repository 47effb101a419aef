#include "AppSettings.h"

namespace {

const QString Section = QStringLiteral("Mailvane/");

} // namespace

AppSettings::AppSettings(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

QString AppSettings::DefaultFilePath()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ortlund Tools")).fileName();
}

QString AppSettings::FilePath() const
{
    return settings_->fileName();
}

QString AppSettings::GetAppSetting(const QString& key, const QString& defaultValue) const
{
    return settings_->value(Section + key, defaultValue).toString();
}

void AppSettings::SaveAppSetting(const QString& key, const QString& value)
{
    settings_->setValue(Section + key, value);
}

bool AppSettings::HasAppSetting(const QString& key) const
{
    return settings_->contains(Section + key);
}

void AppSettings::RemoveAppSetting(const QString& key)
{
    settings_->remove(Section + key);
}

bool AppSettings::Flush()
{
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}
