/*
 * Keeps the program's text settings in an INI file through QSettings, every key under the group
 * "Mailvane". Reads, writes, checks and removes go through QSettings, while WrittenAppSetting
 * scans the file's raw text itself, so it sees only what Flush or QSettings's own sync has already
 * written.
 */
#include "AppSettings.h"

#include <QFile>

namespace {

// Prefixed to every key so that QSettings puts it in the [Mailvane] group; SectionLine is the
// header WrittenAppSetting looks for, compared case-sensitively after trimming.
const QString Section = QStringLiteral("Mailvane/");
const QByteArray SectionLine = "[Mailvane]";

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

std::optional<QString> AppSettings::WrittenAppSetting(const QString& key) const
{
    QFile file(settings_->fileName());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray wantedKey = key.toUtf8();
    std::optional<QString> found;
    bool inSection = false;
    QByteArray text = file.readAll();
    // A UTF-8 byte order mark would otherwise stick to the first line and hide a section header
    // there.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QByteArray line = lines.at(index).trimmed();
        if (line.startsWith('[')) {
            inSection = line == SectionLine;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inSection || equals < 0 || line.left(equals).trimmed() != wantedKey)
            continue;
        // A backslash at the end of a line continues the value on the next.
        QByteArray value = line.mid(equals + 1);
        // For example a line "KEY=a\" followed by "b" reads as "ab"; a backslash on the file's
        // last line is kept.
        while (value.endsWith('\\') && index + 1 < lines.size()) {
            value.chop(1);
            value += lines.at(++index).trimmed();
        }
        found = QString::fromUtf8(value.trimmed()); // the last line wins, as in the INI reader
    }
    return found;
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
