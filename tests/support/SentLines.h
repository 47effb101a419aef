#pragma once

#include <QByteArray>
#include <QStringList>

// Adds what one write held to the record of what was sent: one entry per
// command line with its line end, however many lines were written at once.
inline void RecordSentLines(QStringList& sent, const QByteArray& bytes)
{
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype lineFeed = bytes.indexOf('\n', start);
        const qsizetype end = lineFeed < 0 ? bytes.size() : lineFeed + 1;
        sent.append(QString::fromUtf8(bytes.mid(start, end - start)));
        start = end;
    }
}
