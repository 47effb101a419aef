#pragma once

#include <QString>
#include <QStringList>

// A positive multi-line reply from its lines: "+OK", the lines, the final dot.
inline QString MultiLineReply(const QStringList& lines)
{
    QString reply = QStringLiteral("+OK\r\n");
    for (const QString& line : lines)
        reply += line + QStringLiteral("\r\n");
    return reply + QStringLiteral(".\r\n");
}
