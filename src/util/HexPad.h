#pragma once

#include <QString>

// Upper-case hexadecimal text of a value, left-padded with "0" to `width`
// characters. Negative values are written as the eight digits of their 32-bit
// two's complement. A text already at or beyond the width is returned as it is;
// values beyond 32 bits simply get more digits.
QString HexPad(qint64 value, int width);
