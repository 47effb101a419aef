#include "PackedText.h"

#include <lz4.h>

QByteArray TextPacker::Pack(QByteArrayView text)
{
    // LZ4 counts in int; a TOP reply is far below that, and the rows' memory
    // bound stops a listing long before.
    if (text.isEmpty() || text.size() > LZ4_MAX_INPUT_SIZE)
        return {};
    const int size = int(text.size());
    const int bound = LZ4_compressBound(size);
    if (buffer_.size() < bound)
        buffer_.resize(bound);
    const int packedSize = LZ4_compress_default(text.data(), buffer_.data(), size, bound);
    if (packedSize <= 0)
        return {};
    return buffer_.left(packedSize);
}

QByteArray TextPacker::Unpack(QByteArrayView packed, qsizetype length)
{
    if (length <= 0 || length > LZ4_MAX_INPUT_SIZE || packed.isEmpty() || packed.size() > LZ4_MAX_INPUT_SIZE)
        return {};
    QByteArray text(length, Qt::Uninitialized);
    // The safe decoder never reads past the packed bytes nor writes past
    // `length`; damaged input gives a negative count.
    const int made = LZ4_decompress_safe(packed.data(), text.data(), int(packed.size()), int(length));
    if (made != length)
        return {};
    return text;
}
