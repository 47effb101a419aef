#pragma once

#include "log/LogColour.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <vector>

// The whole protocol log of a program run, kept compact: the text as UTF-8 in
// chunks of about a megabyte, where each line starts, and where the colour
// changes. Appending costs the same at the end of a long run as at its start
// (no buffer is ever copied to grow), and a view draws only the lines it
// shows. A listing of 10,000 messages puts some 25 MB into it.
//
// The store is bounded: past its limit the oldest megabyte goes, like the
// scrollback of a terminal, so that a long run or a server that sends without
// end cannot fill the memory through the log.
class ProtocolLogStore
{
public:
    struct Segment {
        QString text;
        LogColour colour;
    };

    static constexpr qsizetype DefaultMaxBytes = qsizetype(128) << 20;
    explicit ProtocolLogStore(qsizetype maxBytes = DefaultMaxBytes);

    void Append(const QString& text, LogColour colour);
    // Text given as its bytes, which must be valid UTF-8 (ASCII is): no
    // round trip through UTF-16.
    void AppendUtf8(QByteArrayView text, LogColour colour);

    // Lines are separated by LF; a line's CR LF is not part of its text.
    qsizetype LineCount() const { return qsizetype(lineStarts_.size()); }
    QString LineText(qsizetype line) const;
    std::vector<Segment> LineSegments(qsizetype line) const;
    // Longest line so far in bytes, for the width a view must allow.
    qsizetype LongestLineBytes() const { return longestLine_; }

    QString Text() const;

    // Positions in characters (UTF-16 units), counted from the first
    // character ever appended, so that they stay valid when the oldest text
    // goes: the kept text runs from CharBase() to CharEnd(). Selections and
    // the accessible text interface work in these.
    qsizetype CharBase() const { return lineCharStarts_.front(); }
    qsizetype CharEnd() const { return charSize_; }
    qsizetype LineCharStart(qsizetype line) const { return lineCharStarts_[line]; }
    // The line holding a position (positions before the kept text give line 0).
    qsizetype LineAt(qsizetype charPosition) const;
    // The text between two positions, line ends included.
    QString TextBetween(qsizetype charStart, qsizetype charEnd) const;
    // Bytes kept, and lines dropped from the front so far.
    qsizetype ByteSize() const { return size_ - base_; }
    qsizetype DroppedLines() const { return droppedLines_; }
    // Text, line starts and colour changes together: at most the limit,
    // unless the newest chunk alone takes more.
    qsizetype MemoryBytes() const;

    static constexpr qsizetype ChunkSize = 1 << 20;

private:
    void DropOldestChunk();

    struct ColourRun {
        qsizetype start;
        LogColour colour;
    };

    char ByteAt(qsizetype offset) const;
    QString Decode(qsizetype start, qsizetype end) const;
    qsizetype LineEnd(qsizetype line) const;
    qsizetype ByteOffset(qsizetype charPosition) const;

    // Offsets count from the first byte ever appended; base_ is the first kept.
    qsizetype maxBytes_;
    std::deque<QByteArray> chunks_;
    std::deque<qsizetype> chunkStarts_;
    qsizetype base_ = 0;
    qsizetype size_ = 0;
    std::deque<qsizetype> lineStarts_ {0};
    std::deque<qsizetype> lineCharStarts_ {0}; // the same starts, in characters
    qsizetype charSize_ = 0;
    std::deque<ColourRun> runs_;
    qsizetype longestLine_ = 0;
    qsizetype droppedLines_ = 0;
};
