#pragma once

#include "session/LogColour.h"

#include <QByteArray>
#include <QString>
#include <vector>

// The whole protocol log of a program run, kept compact: the text as UTF-8 in
// chunks of about a megabyte, where each line starts, and where the colour
// changes. Appending costs the same at the end of a long run as at its start
// (no buffer is ever copied to grow), and a view draws only the lines it
// shows. A listing of 10,000 messages puts some 25 MB into it.
class ProtocolLogStore
{
public:
    struct Segment {
        QString text;
        LogColour colour;
    };

    void Append(const QString& text, LogColour colour);

    // Lines are separated by LF; a line's CR LF is not part of its text.
    qsizetype LineCount() const { return qsizetype(lineStarts_.size()); }
    QString LineText(qsizetype line) const;
    std::vector<Segment> LineSegments(qsizetype line) const;
    // Longest line so far in bytes, for the width a view must allow.
    qsizetype LongestLineBytes() const { return longestLine_; }

    QString Text() const;
    qsizetype ByteSize() const { return size_; }

private:
    static constexpr qsizetype ChunkSize = 1 << 20;

    struct ColourRun {
        qsizetype start;
        LogColour colour;
    };

    char ByteAt(qsizetype offset) const;
    QString Decode(qsizetype start, qsizetype end) const;
    qsizetype LineEnd(qsizetype line) const;

    std::vector<QByteArray> chunks_;
    std::vector<qsizetype> chunkStarts_;
    qsizetype size_ = 0;
    std::vector<qsizetype> lineStarts_ {0};
    std::vector<ColourRun> runs_;
    qsizetype longestLine_ = 0;
};
