/*
 * Writes generated messages as files into a maildir's new folder, and finds stored messages again
 * by the X-Mailvane-Seq header the generator puts in each, searching both cur and new so that
 * files moved between them are still found.
 */
#include "MaildirFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

bool WriteMaildir(const QString& maildir, const QList<GeneratedMessage>& messages, QString& error)
{
    // mkpath leaves existing folders alone, so writing into a prepared maildir works.
    for (const char* sub : {"cur", "new", "tmp"})
        QDir().mkpath(maildir + QLatin1Char('/') + QLatin1String(sub));
    for (const GeneratedMessage& message : messages) {
        // Names sort in message order, so the servers number the messages 1, 2, 3 ...
        const QString name = QStringLiteral("%1.M%2P1.mailvane").arg(1700000000 + message.sequence).arg(message.sequence);
        QFile file(maildir + QStringLiteral("/new/") + name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(message.raw) != message.raw.size()) {
            error = QStringLiteral("cannot write ") + name;
            return false;
        }
    }
    return true;
}

QMap<int, QByteArray> ReadMaildir(const QString& maildir)
{
    QMap<int, QByteArray> stored;
    for (const char* sub : {"cur", "new"}) {
        QDirIterator it(maildir + QLatin1Char('/') + QLatin1String(sub), QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray content = file.readAll();
            const qsizetype headerEnd = content.indexOf("\n\n");
            // Only the header part is searched, so a body line cannot supply the number; files
            // without the header are skipped. 16 is the length of "X-Mailvane-Seq: ".
            const qsizetype at = content.left(headerEnd).indexOf("X-Mailvane-Seq: ");
            if (at < 0)
                continue;
            const qsizetype lineEnd = content.indexOf('\n', at);
            stored.insert(content.mid(at + 16, lineEnd - at - 16).trimmed().toInt(), content);
        }
    }
    return stored;
}

bool RemoveFromMaildir(const QString& maildir, int sequence)
{
    for (const char* sub : {"cur", "new"}) {
        QDirIterator it(maildir + QLatin1Char('/') + QLatin1String(sub), QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray content = file.readAll();
            file.close();
            // The LF on both sides keeps sequence 1 from matching a file numbered 12; the first
            // matching file is removed and the result of that removal returned, false when no file
            // matches.
            if (content.left(content.indexOf("\n\n")).contains("\nX-Mailvane-Seq: " + QByteArray::number(sequence) + "\n"))
                return file.remove();
        }
    }
    return false;
}
