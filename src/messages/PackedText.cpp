#include "PackedText.h"

#include <zlib.h>

namespace {

// Raw deflate (no zlib header or checksum: the length is kept beside it),
// the fastest level; a 32 KB window finds the repeats within a message.
constexpr int WindowBits = -15;
constexpr int Level = 1;
constexpr int MemoryLevel = 8;

} // namespace

struct TextPacker::Stream {
    z_stream z {};
    bool ready = false;
};

TextPacker::TextPacker()
    : stream_(std::make_unique<Stream>())
{
    stream_->ready = deflateInit2(&stream_->z, Level, Z_DEFLATED, WindowBits, MemoryLevel, Z_DEFAULT_STRATEGY) == Z_OK;
}

TextPacker::~TextPacker()
{
    if (stream_->ready)
        deflateEnd(&stream_->z);
}

QByteArray TextPacker::Pack(QByteArrayView text)
{
    if (text.isEmpty() || !stream_->ready)
        return {};
    z_stream& z = stream_->z;
    deflateReset(&z);
    const qsizetype bound = qsizetype(deflateBound(&z, uLong(text.size())));
    if (buffer_.size() < bound)
        buffer_.resize(bound);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(buffer_.data());
    z.avail_out = uInt(buffer_.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        return {};
    return QByteArray(buffer_.constData(), qsizetype(z.total_out)); // exactly as long as needed
}

QByteArray TextPacker::Unpack(const QByteArray& packed, qsizetype length)
{
    if (length <= 0)
        return {};
    z_stream z {};
    if (inflateInit2(&z, WindowBits) != Z_OK)
        return {};
    QByteArray text(length, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    z.avail_in = uInt(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(text.data());
    z.avail_out = uInt(length);
    const int result = inflate(&z, Z_FINISH);
    const bool whole = result == Z_STREAM_END && qsizetype(z.total_out) == length;
    inflateEnd(&z);
    return whole ? text : QByteArray();
}
