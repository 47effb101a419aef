#pragma once

#include <QStringView>
#include <optional>

// Lenient reading of a number from text that this program wrote itself or
// that the system gives (a kernel release such as "6.1.76-amd64"). Ports and
// numbers from a server go through ReadDecimal, which refuses all of this:
// - blanks, tabs and line feeds are skipped wherever they stand;
// - the longest leading part that forms a number is read: optional sign,
//   digits, optional "." and fraction (whatever the locale), optional exponent;
// - "&H" introduces hexadecimal digits, "&O" octal digits;
// - text that does not begin with a number reads as 0.
double ReadNumber(QStringView text);

// Rounds to the nearest integer, a tie going to the even one. Gives nothing
// when the result does not fit 32 bits, so callers never wrap.
std::optional<qint32> RoundToInt32(double value);
