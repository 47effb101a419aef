/*
 * Formats a value as upper-case hexadecimal, padded on the left with zeros.
 */
#include "HexPad.h"

QString HexPad(qint64 value, int width)
{
    // A negative value keeps only its low 32 bits, so -1 gives "FFFFFFFF".
    const quint64 bits = value < 0 ? quint64(quint32(qint32(value))) : quint64(value);
    QString text = QString::number(bits, 16).toUpper();
    if (text.size() < width)
        text.prepend(QString(width - text.size(), QLatin1Char('0')));
    return text;
}
