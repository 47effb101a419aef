#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>

// Text kept compressed: the TOP replies of a large mailbox are most of the
// rows' memory. Mail repeats itself within a message (header names, quoted
// lines, signatures, generated text), so replacing every repeat of four or
// more bytes by a reference to where it came before shrinks it to a half or
// less, at a cost of a microsecond or two per reply. (A general compressor
// such as deflate packs tighter but costs ten times as much, on every row
// of a listing that should take no longer than its protocol exchange.)
//
// The packed form is a list of sequences, each a run of literal bytes
// followed by a copy of earlier bytes:
//   token   one byte: literal count (high four bits) and copy length minus
//           four (low four bits); 15 in either means more follows, in
//           bytes of 255 ended by a smaller one
//   literals
//   offset  two bytes, little-endian: how far back the copy starts (1 ..
//           65535); the copy may overlap what it makes
// The last sequence has literals only and ends the packed text.
class TextPacker
{
public:
    QByteArray Pack(QByteArrayView text);
    // The text again; `length` is the size it had. Empty if the packed bytes
    // do not make exactly that many.
    static QByteArray Unpack(QByteArrayView packed, qsizetype length);

private:
    static constexpr int HashBits = 12;
    std::array<qint32, 1 << HashBits> lastSeen_; // where four bytes of each hash were seen last
    QByteArray buffer_;                           // room for the largest text packed so far
};
