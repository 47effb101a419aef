#include "WireText.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

// Length a UTF-8 sequence announces by its lead byte, 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Number of bytes at the end of `bytes` that start a multi-byte sequence which
// has not yet received all its continuation bytes.
qsizetype IncompleteTailLength(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const auto c = static_cast<unsigned char>(bytes.at(size - back));
        if ((c & 0xC0) == 0x80)
            continue; // continuation byte, look further back for the lead
        const int needed = SequenceLength(c);
        return needed > back ? back : 0;
    }
    return 0;
}

// Where ASCII from `from` on may end: mail is mostly ASCII, so it is
// skipped eight bytes at a time; the eight that hold another byte are left
// for a closer look.
qsizetype SkipAscii(const unsigned char* p, qsizetype from, qsizetype size)
{
    qsizetype i = from;
    while (i + 8 <= size) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ULL)
            break;
        i += 8;
    }
    return i;
}

} // namespace

qsizetype FirstNonAscii(QByteArrayView bytes, qsizetype from)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    qsizetype i = SkipAscii(p, from, bytes.size());
    while (i < bytes.size() && p[i] < 0x80)
        ++i;
    return i;
}

bool IsAscii(QByteArrayView bytes)
{
    return FirstNonAscii(bytes, 0) == bytes.size();
}

bool IsValidUtf8(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    while (i < size) {
        i = SkipAscii(p, i, size);
        if (i >= size)
            break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int length = SequenceLength(c);
        if (length == 0 || i + length > size)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        }
        // Overlong forms, surrogates and code points beyond U+10FFFF.
        if (c == 0xE0 && p[i + 1] < 0xA0)
            return false;
        if (c == 0xED && p[i + 1] >= 0xA0)
            return false;
        if (c == 0xF0 && p[i + 1] < 0x90)
            return false;
        if (c == 0xF4 && p[i + 1] >= 0x90)
            return false;
        i += length;
    }
    return true;
}

// 0x80..0x9F differ from Latin-1; the five unassigned codes keep their C1 value.
const char16_t Windows1252High[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString DecodeWindows1252(const char* data, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        out[i] = (c >= 0x80 && c <= 0x9F) ? QChar(Windows1252High[c - 0x80]) : QChar(c);
    }
    return text;
}

int EncodeWindows1252(QChar character)
{
    const char16_t u = character.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i) {
        if (Windows1252High[i] == u)
            return 0x80 + i;
    }
    return '?';
}

namespace {

// Decoding drops a byte order mark at the start of UTF-8 (QString::fromUtf8).
QByteArrayView WithoutLeadingMark(QByteArrayView utf8)
{
    return utf8.startsWith("\xEF\xBB\xBF") ? utf8.sliced(3) : utf8;
}

void AppendWindows1252AsUtf8(QByteArray& text, QByteArrayView line)
{
    for (const char byte : line) {
        const auto c = static_cast<unsigned char>(byte);
        const char16_t u = (c >= 0x80 && c <= 0x9F) ? Windows1252High[c - 0x80] : char16_t(c);
        if (u < 0x80) {
            text.append(char(u));
        } else if (u < 0x800) {
            text.append(char(0xC0 | (u >> 6))).append(char(0x80 | (u & 0x3F)));
        } else {
            text.append(char(0xE0 | (u >> 12))).append(char(0x80 | ((u >> 6) & 0x3F))).append(char(0x80 | (u & 0x3F)));
        }
    }
}

// Text that is not UTF-8 throughout, line by line: a line that is valid
// UTF-8 as it came (less a byte order mark at its start, as decoding drops
// it), any other line from Windows-1252.
QByteArray MixedLinesAsUtf8(QByteArrayView data)
{
    QByteArray text;
    text.reserve(data.size() + data.size() / 4);
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        end = (end < 0) ? data.size() : end + 1;
        const QByteArrayView line = data.sliced(start, end - start);
        if (IsValidUtf8(line.data(), line.size()))
            text.append(WithoutLeadingMark(line));
        else
            AppendWindows1252AsUtf8(text, line);
        start = end;
    }
    return text;
}

// Text that is UTF-8 throughout can be decoded in one go when no line but
// the first begins with a byte order mark: decoding drops the mark at the
// start alone, and every line is read as if on its own. Then the header
// section decodes to the beginning of the whole reply's text, and a reply
// decodes as its status line and its rest do.
bool DecodesInOneGo(QByteArrayView data)
{
    if (!IsValidUtf8(data.data(), data.size()))
        return false;
    const qsizetype firstNonAscii = FirstNonAscii(data, 0);
    return firstNonAscii >= data.size()
        || data.indexOf("\n\xEF\xBB\xBF", std::max<qsizetype>(firstNonAscii - 1, 0)) < 0;
}

} // namespace

QString DecodeWireText(QByteArrayView data)
{
    if (DecodesInOneGo(data))
        return QString::fromUtf8(data);
    // A mark the lines kept (a line that began with two) stays.
    return DecodeUtf8KeepingMarks(MixedLinesAsUtf8(data));
}

QByteArray WireTextAsUtf8(const QByteArray& data)
{
    if (DecodesInOneGo(data))
        return data.startsWith("\xEF\xBB\xBF") ? data.sliced(3) : data;
    return MixedLinesAsUtf8(data);
}

QString DecodeUtf8KeepingMarks(QByteArrayView utf8)
{
    if (!utf8.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(utf8);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

QString WireTextDecoder::Decode(const QByteArray& bytes)
{
    QByteArray data = heldBack_ + bytes;
    heldBack_.clear();
    if (!data.endsWith('\n')) {
        const qsizetype tail = IncompleteTailLength(data);
        heldBack_ = data.right(tail);
        data.chop(tail);
    }

    return DecodeWireText(data);
}

void WireTextDecoder::Reset()
{
    heldBack_.clear();
}

QByteArray EncodeWireText(const QString& text)
{
    return text.toUtf8();
}

QString PrintableText(const QString& text)
{
    QString shown = text;
    for (QChar& c : shown) {
        const char16_t u = c.unicode();
        if (u == u'\t' || u == u'\r' || u == u'\n')
            continue;
        if (u < 0x20)
            c = QChar(char16_t(0x2400 + u));
        else if (u == 0x7F)
            c = QChar(char16_t(0x2421));
        else if (u >= 0x80 && u <= 0x9F)
            c = QChar(char16_t(0xFFFD));
    }
    return shown;
}

bool IsOneCommandLine(QByteArrayView line)
{
    if (!line.endsWith("\r\n"))
        return false;
    const QByteArrayView text = line.chopped(2);
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}
