/*
 * Encodes or decodes the old scrambled password form described in ScrambleText.h, with the random
 * source passed in so that a test can make encoding repeatable.
 */
#include "ScrambleText.h"

#include "util/HexPad.h"
#include "util/ReadNumber.h"
#include "util/WireText.h"

#include <QRandomGenerator>
#include <cmath>

namespace {

// Low byte of the key divided by 2^shift, rounded half to even.
int KeyByte(int key, int shift)
{
    // Example: key 4660 with shift 1 gives 2330, whose low byte is 26.
    return int(std::nearbyint(double(key) / double(1 << shift))) & 0xFF;
}

int ReadHex(QStringView digits)
{
    return int(ReadNumber(QStringLiteral("&H") + digits.toString()));
}

} // namespace

RandomSource SystemRandom()
{
    return [](int bound) { return int(QRandomGenerator::global()->bounded(bound)); };
}

QString ScrambleText(const QString& text, bool encode, const RandomSource& random)
{
    if (encode) {
        const int key = random(65536);
        QString scrambled;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const int code = EncodeWindows1252(text.at(i));
            // The shift cycles as (i + 1) % 8, so the first character uses shift 1 and the eighth
            // shift 0.
            const int x = code ^ KeyByte(key, int((i + 1) % 8));
            const int high = random(16);
            const int low = random(16);
            scrambled += HexPad(high * 4096 + x * 16 + low, 4);
        }
        return scrambled + HexPad(key, 4);
    }

    const int key = ReadHex(QStringView(text).right(4));
    QString plain;
    // Stops before the last group, which is the key; the mask 0xFF0 keeps the middle two digits of
    // each group, which carry the character.
    for (qsizetype start = 0; start + 4 < text.size(); start += 4) {
        const int group = ReadHex(QStringView(text).mid(start, 4));
        const int x = (group & 0xFF0) / 16;
        const int code = x ^ KeyByte(key, int((plain.size() + 1) % 8));
        const char byte = char(code);
        plain += DecodeWindows1252(&byte, 1);
    }
    return plain;
}
