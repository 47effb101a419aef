#pragma once

#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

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
    // The text after "key=" in the file, as someone may have typed it, with
    // its quotes and escapes; nothing when the file has no such line. The INI
    // reader behind GetAppSetting takes an unquoted ";" for the start of a
    // comment and a value with unquoted commas for a list (which reads as the
    // empty text); values meant to be written by hand are read from here.
    std::optional<QString> WrittenAppSetting(const QString& key) const;
    void SaveAppSetting(const QString& key, const QString& value);
    bool HasAppSetting(const QString& key) const;
    void RemoveAppSetting(const QString& key);
    // Writes to disk; false when the store could not be written.
    bool Flush();

private:
    std::unique_ptr<QSettings> settings_;
};
