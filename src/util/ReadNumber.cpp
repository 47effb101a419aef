#include "ReadNumber.h"

#include <QByteArray>
#include <QString>
#include <cmath>
#include <limits>

namespace {

bool IsSkipped(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

int DigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Accumulates in a double from `start` until the first character that is no digit of the radix;
// with no digits the result is 0. "&H1FZ" reads 1 * 16 + 15 = 31 and stops at "Z". Very long digit
// runs lose precision instead of wrapping.
double ReadRadixDigits(const QString& text, int start, int radix)
{
    double value = 0;
    for (int i = start; i < text.size(); ++i) {
        const int digit = DigitValue(text.at(i));
        if (digit < 0 || digit >= radix)
            break;
        value = value * radix + digit;
    }
    return value;
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

double ReadNumber(QStringView text)
{
    // Stripping comes before every other step, so "1 2" reads 12 and "& H10" is still hexadecimal,
    // giving 16.
    QString compact;
    compact.reserve(text.size());
    for (QChar c : text) {
        if (!IsSkipped(c))
            compact.append(c);
    }

    if (compact.size() >= 2 && compact.at(0) == QLatin1Char('&')) {
        const QChar kind = compact.at(1).toUpper();
        if (kind == QLatin1Char('H'))
            return ReadRadixDigits(compact, 2, 16);
        if (kind == QLatin1Char('O'))
            return ReadRadixDigits(compact, 2, 8);
        // "&" followed by any other letter reads as 0 and is not tried as a decimal number.
        return 0;
    }

    // Collect the longest prefix of the form [sign] digits [. digits] [e [sign] digits].
    QByteArray number;
    int i = 0;
    if (i < compact.size() && (compact.at(i) == QLatin1Char('+') || compact.at(i) == QLatin1Char('-')))
        number.append(char(compact.at(i++).unicode()));
    int mantissaDigits = 0;
    while (i < compact.size() && IsAsciiDigit(compact.at(i))) {
        number.append(char(compact.at(i++).unicode()));
        ++mantissaDigits;
    }
    if (i < compact.size() && compact.at(i) == QLatin1Char('.')) {
        number.append('.');
        ++i;
        while (i < compact.size() && IsAsciiDigit(compact.at(i))) {
            number.append(char(compact.at(i++).unicode()));
            ++mantissaDigits;
        }
    }
    // A sign or "." without any digit reads as 0, while "-.5" has one digit and reads -0.5.
    if (mantissaDigits == 0)
        return 0;
    // The exponent is appended only when it has at least one digit, so "2e" and "2e+" read 2, and
    // "2e3x" reads 2000.
    if (i < compact.size() && (compact.at(i) == QLatin1Char('e') || compact.at(i) == QLatin1Char('E'))) {
        int j = i + 1;
        QByteArray exponent("e");
        if (j < compact.size() && (compact.at(j) == QLatin1Char('+') || compact.at(j) == QLatin1Char('-')))
            exponent.append(char(compact.at(j++).unicode()));
        const int firstExponentDigit = j;
        while (j < compact.size() && IsAsciiDigit(compact.at(j)))
            exponent.append(char(compact.at(j++).unicode()));
        if (j > firstExponentDigit)
            number.append(exponent);
    }
    // QByteArray::toDouble reads with the C locale, so "." is always the decimal point.
    return number.toDouble();
}

std::optional<qint32> RoundToInt32(double value)
{
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(value); // default rounding: ties to even
    // The comparison is written negated so that NaN, for which both tests are false, is refused
    // along with out-of-range values and infinities.
    if (!(rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(rounded);
}
