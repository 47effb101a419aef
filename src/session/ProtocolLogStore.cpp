/*
 * Keeps an appended log as one UTF-8 byte buffer, with an index of where each line starts and of
 * the offsets where the colour changes. Append extends all three together. LineText and
 * LineSegments cut a line out of the buffer only when asked, and both find its end through
 * LineEnd.
 */
#include "ProtocolLogStore.h"

#include <algorithm>

void ProtocolLogStore::Append(const QString& text, LogColour colour)
{
    if (text.isEmpty())
        return;
    const qsizetype start = text_.size();
    // A new run begins only when the colour differs from the last run's, so two appends in the
    // same colour share one run.
    if (runs_.empty() || runs_.back().colour != colour)
        runs_.push_back({start, colour});
    text_ += text.toUtf8();
    // Each LF in the new bytes closes a line. Its length is taken before the next start is
    // recorded, so appending "ab\n" at offset 0 gives a length of 2 and a new start at 3.
    for (qsizetype i = text_.indexOf('\n', start); i >= 0; i = text_.indexOf('\n', i + 1)) {
        longestLine_ = std::max(longestLine_, i - lineStarts_.back());
        lineStarts_.push_back(i + 1);
    }
    // The last line, which is still open, counts as well, so text without a final LF still widens
    // the longest line.
    longestLine_ = std::max(longestLine_, text_.size() - lineStarts_.back());
}

qsizetype ProtocolLogStore::LineEnd(qsizetype line) const
{
    qsizetype end = (line + 1 < LineCount()) ? lineStarts_[line + 1] : text_.size();
    // Stops at the line's start, so an empty line or one holding only CR ends where it starts.
    while (end > lineStarts_[line] && (text_.at(end - 1) == '\n' || text_.at(end - 1) == '\r'))
        --end;
    return end;
}

QString ProtocolLogStore::LineText(qsizetype line) const
{
    if (line < 0 || line >= LineCount())
        return {};
    const qsizetype start = lineStarts_[line];
    return QString::fromUtf8(text_.constData() + start, LineEnd(line) - start);
}

std::vector<ProtocolLogStore::Segment> ProtocolLogStore::LineSegments(qsizetype line) const
{
    std::vector<Segment> segments;
    if (line < 0 || line >= LineCount() || runs_.empty())
        return segments;
    const qsizetype start = lineStarts_[line];
    const qsizetype end = LineEnd(line);
    // The run in force at the line's start, then every run that begins inside the line.
    auto run = std::upper_bound(runs_.begin(), runs_.end(), start,
                                [](qsizetype offset, const ColourRun& r) { return offset < r.start; });
    if (run != runs_.begin())
        --run;
    qsizetype from = start;
    while (from < end) {
        const auto next = run + 1;
        const qsizetype to = (next != runs_.end()) ? std::min(next->start, end) : end;
        if (to > from)
            segments.push_back({QString::fromUtf8(text_.constData() + from, to - from), run->colour});
        from = to;
        if (next == runs_.end())
            break;
        run = next;
    }
    return segments;
}
