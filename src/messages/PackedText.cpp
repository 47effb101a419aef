#include "PackedText.h"

#include <lz4.h>

TextPacker::TextPacker()
    : stream_(LZ4_createStream())
{
}

TextPacker::~TextPacker() = default;

void TextPacker::StreamFree::operator()(LZ4_stream_u* stream) const
{
    LZ4_freeStream(stream);
}

QByteArray TextPacker::Pack(QByteArrayView text)
{
    // LZ4 counts in int; a TOP reply is far below that, and the rows' memory
    // bound stops a listing long before.
    if (text.isEmpty() || text.size() > LZ4_MAX_INPUT_SIZE || !stream_)
        return {};
    const int size = int(text.size());
    const int bound = LZ4_compressBound(size);
    if (buffer_.size() < bound)
        buffer_.resize(bound);
    // Each text starts a stream of its own, so its block refers to nothing
    // packed before and unpacks alone.
    LZ4_resetStream_fast(stream_.get());
    // Acceleration 2: a listing's mail packs some 25 % faster than at 1, to
    // 2 % more; at 4 it took 8 % more, some 8 MB at 100,000 messages.
    const int packedSize = LZ4_compress_fast_continue(stream_.get(), text.data(), buffer_.data(), size, bound, 2);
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
