#pragma once

#include <QStringView>
#include <optional>

// Strict reading of a whole number that a server sends or a user names as a
// port: ASCII digits "0" to "9" only, at least one. A sign, a blank, a line
// break, "&H", an exponent or anything after the digits gives nothing, and so
// does a value beyond the target type: a doubtful number is never guessed at.
std::optional<quint64> ReadDecimal(QStringView text);
std::optional<qint32> ReadDecimalInt32(QStringView text);
std::optional<qint64> ReadDecimalInt64(QStringView text);
