#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// The per-user settings store: text values under application "Ortlund Tools",
// section "Mailvane". On Linux an INI file in the user's configuration folder;
// tests pass a file of their own.
class AppSettings
{
public:
    explicit AppSettings(const QString& filePath = DefaultFilePath());

    static QString DefaultFilePath();
    QString FilePath() const;

    // The default when the key does not exist; a key stored with an empty
    // value gives the empty text.
    QString GetAppSetting(const QString& key, const QString& defaultValue) const;
    void SaveAppSetting(const QString& key, const QString& value);
    bool HasAppSetting(const QString& key) const;
    void RemoveAppSetting(const QString& key);
    // Writes to disk; false when the store could not be written.
    bool Flush();

private:
    std::unique_ptr<QSettings> settings_;
};
