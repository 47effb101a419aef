#include "PackedText.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype MinimumCopy = 4;
constexpr qsizetype FarthestCopy = 65535;
constexpr int MoreFollows = 15;

quint32 FourBytes(const uchar* at)
{
    quint32 value;
    std::memcpy(&value, at, 4);
    return value;
}

// Appends the part of a count beyond 15: bytes of 255, then the rest.
uchar* PutCount(uchar* out, qsizetype count)
{
    for (; count >= 255; count -= 255)
        *out++ = 255;
    *out++ = uchar(count);
    return out;
}

// Reads the part of a count beyond 15; false when the packed text ends first.
bool TakeCount(const uchar*& in, const uchar* end, qsizetype& count)
{
    for (;;) {
        if (in == end)
            return false;
        const uchar part = *in++;
        count += part;
        if (part != 255)
            return true;
    }
}

} // namespace

QByteArray TextPacker::Pack(QByteArrayView text)
{
    const qsizetype size = text.size();
    if (size == 0)
        return {};
    const qsizetype bound = size + size / 255 + 16;
    if (buffer_.size() < bound)
        buffer_.resize(bound);
    lastSeen_.fill(-1);
    const auto* in = reinterpret_cast<const uchar*>(text.data());
    auto* const start = reinterpret_cast<uchar*>(buffer_.data());
    uchar* out = start;
    qsizetype literalsFrom = 0;

    const auto putSequence = [&](qsizetype literalsEnd, qsizetype offset, qsizetype copyLength) {
        const qsizetype literals = literalsEnd - literalsFrom;
        const qsizetype copyPart = copyLength > 0 ? copyLength - MinimumCopy : 0;
        *out++ = uchar(std::min<qsizetype>(literals, MoreFollows) << 4 | std::min<qsizetype>(copyPart, MoreFollows));
        if (literals >= MoreFollows)
            out = PutCount(out, literals - MoreFollows);
        std::memcpy(out, in + literalsFrom, size_t(literals));
        out += literals;
        if (copyLength == 0)
            return;
        *out++ = uchar(offset & 0xFF);
        *out++ = uchar(offset >> 8);
        if (copyPart >= MoreFollows)
            out = PutCount(out, copyPart - MoreFollows);
    };

    qsizetype at = 0;
    while (at + MinimumCopy <= size) {
        const quint32 four = FourBytes(in + at);
        const quint32 hash = (four * 2654435761u) >> (32 - HashBits);
        const qsizetype seen = lastSeen_[hash];
        lastSeen_[hash] = qint32(at);
        if (seen < 0 || at - seen > FarthestCopy || FourBytes(in + seen) != four) {
            ++at;
            continue;
        }
        qsizetype length = MinimumCopy;
        while (at + length < size && in[seen + length] == in[at + length])
            ++length;
        putSequence(at, at - seen, length);
        at += length;
        literalsFrom = at;
    }
    putSequence(size, 0, 0);
    return QByteArray(reinterpret_cast<const char*>(start), out - start);
}

QByteArray TextPacker::Unpack(QByteArrayView packed, qsizetype length)
{
    if (length <= 0)
        return {};
    QByteArray text(length, Qt::Uninitialized);
    auto* const start = reinterpret_cast<uchar*>(text.data());
    const uchar* const outEnd = start + length;
    uchar* out = start;
    const auto* in = reinterpret_cast<const uchar*>(packed.data());
    const uchar* const end = in + packed.size();
    for (;;) {
        if (in == end)
            return {}; // the last sequence, of literals only, is missing
        const uchar token = *in++;
        qsizetype literals = token >> 4;
        if (literals == MoreFollows && !TakeCount(in, end, literals))
            return {};
        if (literals > end - in || literals > outEnd - out)
            return {};
        std::memcpy(out, in, size_t(literals));
        in += literals;
        out += literals;
        if (in == end)
            return out == outEnd ? text : QByteArray(); // the last sequence
        if (end - in < 2)
            return {};
        const qsizetype offset = qsizetype(in[0]) | qsizetype(in[1]) << 8;
        in += 2;
        qsizetype copyLength = (token & 0x0F) + MinimumCopy;
        if ((token & 0x0F) == MoreFollows && !TakeCount(in, end, copyLength))
            return {};
        if (offset == 0 || offset > out - start || copyLength > outEnd - out)
            return {};
        // Byte by byte: a copy may repeat bytes it has just made.
        for (const uchar* from = out - offset; copyLength > 0; --copyLength)
            *out++ = *from++;
    }
}
