#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Turns the bytes a POP3 server sends into text. Servers mix encodings freely,
// so the choice is made per line: a line that is valid UTF-8 is read as UTF-8,
// any other line as Windows-1252. The network may split a multi-byte character
// between two arrivals; an incomplete sequence at the very end of an arrival is
// kept back and decoded with the next one.
class WireTextDecoder
{
public:
    QString Decode(const QByteArray& bytes);
    // Forgets bytes kept back from an earlier arrival (new connection).
    void Reset();

private:
    QByteArray heldBack_;
};

// Whole lines of server text, each line UTF-8 when valid, else Windows-1252,
// each read as if on its own (a byte order mark at a line's start is
// dropped): the text of some lines is the same however many lines around
// them are decoded with them.
QString DecodeWireText(QByteArrayView data);
// The same text as UTF-8: the bytes themselves where they are UTF-8 already.
QByteArray WireTextAsUtf8(const QByteArray& data);
// Valid UTF-8 decoded with every character, also a byte order mark at its
// start, which QString::fromUtf8 drops.
QString DecodeUtf8KeepingMarks(QByteArrayView utf8);

bool IsValidUtf8(const char* data, qsizetype size);
bool IsAscii(QByteArrayView bytes);
// Where the first byte beyond ASCII stands from `from` on (the size if none).
qsizetype FirstNonAscii(QByteArrayView bytes, qsizetype from);
QString DecodeWindows1252(const char* data, qsizetype size);
// The 8-bit code of a character in Windows-1252; that of "?" for characters it lacks.
int EncodeWindows1252(QChar character);

// Commands go out as UTF-8.
QByteArray EncodeWireText(const QString& text);

// True when `line` is exactly one command line: it ends in CR LF, and no CR,
// LF or NUL stands before that end.
bool IsOneCommandLine(QByteArrayView line);

// Server text made safe to draw: control characters other than tab, CR and LF
// become the visible symbols of the Unicode control-pictures block, so a NUL or
// an escape byte can never cut off or garble what is shown.
QString PrintableText(const QString& text);
