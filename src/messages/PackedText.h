#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// Text kept compressed (raw deflate): the TOP replies of a large mailbox are
// most of the rows' memory and shrink to a fraction, while packing one costs
// a few microseconds. One packer is reused for every text: setting up the
// compressor's tables costs more than packing a short text.
class TextPacker
{
public:
    TextPacker();
    ~TextPacker();
    TextPacker(const TextPacker&) = delete;
    TextPacker& operator=(const TextPacker&) = delete;

    QByteArray Pack(QByteArrayView text);
    // The text again; `length` is the size it had. Empty if the packed bytes
    // do not give exactly that many.
    static QByteArray Unpack(const QByteArray& packed, qsizetype length);

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    QByteArray buffer_; // room for the largest text packed so far
};
