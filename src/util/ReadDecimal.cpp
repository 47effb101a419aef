/*
 * Parses text made only of ASCII digits into an unsigned 64-bit value. It refuses empty text, the
 * first non-digit and any value that would overflow. The two signed variants reuse that result and
 * refuse values above their type's maximum, so neither can return a negative number.
 */
#include "ReadDecimal.h"

#include <limits>

std::optional<quint64> ReadDecimal(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    constexpr quint64 highest = std::numeric_limits<quint64>::max();
    quint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 digit = c.unicode() - u'0';
        // Checks for overflow before multiplying, since value * 10 + digit fits only while value
        // <= (max - digit) / 10. With digit 6 the limit is 1844674407370955160, so
        // 1844674407370955161 is refused.
        if (value > (highest - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<qint32> ReadDecimalInt32(QStringView text)
{
    const auto value = ReadDecimal(text);
    if (!value || *value > quint64(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(*value);
}

std::optional<qint64> ReadDecimalInt64(QStringView text)
{
    const auto value = ReadDecimal(text);
    if (!value || *value > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(*value);
}
