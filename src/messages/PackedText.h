#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

union LZ4_stream_u;

// Text kept compressed: the TOP replies of a large mailbox are most of the
// rows' memory. Mail repeats itself within a message (header names, quoted
// lines, signatures, generated text), and LZ4 shrinks it to a half or less
// at a cost of a microsecond or two per reply. (A general compressor such as
// deflate packs tighter but costs ten times as much, on every row of a
// listing that should take no longer than its protocol exchange.)
//
// The packed form is one LZ4 block without a frame: the caller keeps the
// text's length beside it, which bounds the unpacking.
class TextPacker
{
public:
    TextPacker();
    ~TextPacker();

    QByteArray Pack(QByteArrayView text);
    // The text again; `length` is the size it had. Empty if the packed bytes
    // do not make exactly that many.
    static QByteArray Unpack(QByteArrayView packed, qsizetype length);

private:
    struct StreamFree {
        void operator()(LZ4_stream_u* stream) const;
    };
    // Kept from text to text: LZ4's one-call compression clears 16 KB of
    // tables for every reply, more work than packing a 2 KB reply itself.
    std::unique_ptr<LZ4_stream_u, StreamFree> stream_;
    QByteArray buffer_; // room for the largest text packed so far
};
