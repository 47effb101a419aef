#include "ProtocolLogStore.h"

#include "util/WireText.h"

#include <algorithm>
#include <cstring>

ProtocolLogStore::ProtocolLogStore(qsizetype maxBytes)
    : maxBytes_(std::max(maxBytes, ChunkSize))
{
}

void ProtocolLogStore::Append(const QString& text, LogColour colour)
{
    // UTF-8 of any QString is valid: a lone surrogate becomes U+FFFD, which
    // is one UTF-16 unit too.
    AppendUtf8(text.toUtf8(), colour);
}

namespace {

// UTF-16 units of valid UTF-8: one for every byte that does not continue a
// sequence, and one more for a four-byte sequence.
qsizetype Utf16Units(const char* data, qsizetype size)
{
    qsizetype units = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        units += ((c & 0xC0) != 0x80) + (c >= 0xF0);
    }
    return units;
}

} // namespace

void ProtocolLogStore::AppendUtf8(QByteArrayView bytes, LogColour colour)
{
    if (bytes.isEmpty())
        return;
    if (chunks_.empty() || chunks_.back().size() + bytes.size() > ChunkSize) {
        chunks_.emplace_back();
        chunks_.back().reserve(std::max(ChunkSize, bytes.size()));
        chunkStarts_.push_back(size_);
    }
    if (runs_.empty() || runs_.back().colour != colour)
        runs_.push_back({size_, colour});

    const qsizetype start = size_;
    chunks_.back().append(bytes);
    size_ += bytes.size();
    // Positions in characters are counted from line feed to line feed; a
    // line in ASCII has as many as it has bytes.
    const char* const data = bytes.constData();
    qsizetype counted = 0;
    qsizetype nonAscii = FirstNonAscii(bytes, 0);
    for (const char* found = static_cast<const char*>(std::memchr(data, '\n', size_t(bytes.size()))); found;
         found = static_cast<const char*>(std::memchr(found + 1, '\n', size_t(data + bytes.size() - found - 1)))) {
        const qsizetype i = found - data;
        if (nonAscii > i) {
            charSize_ += i + 1 - counted;
        } else {
            charSize_ += Utf16Units(data + counted, i + 1 - counted);
            nonAscii = FirstNonAscii(bytes, i + 1);
        }
        counted = i + 1;
        const qsizetype lineEnd = start + i;
        longestLine_ = std::max(longestLine_, lineEnd - lineStarts_.back());
        lineStarts_.push_back(lineEnd + 1);
        lineCharStarts_.push_back(charSize_);
    }
    charSize_ += nonAscii >= bytes.size() ? bytes.size() - counted : Utf16Units(data + counted, bytes.size() - counted);
    longestLine_ = std::max(longestLine_, size_ - lineStarts_.back());
    while (MemoryBytes() > maxBytes_ && chunks_.size() > 1)
        DropOldestChunk();
}

qsizetype ProtocolLogStore::MemoryBytes() const
{
    // A server that sends nothing but line ends costs more in line starts
    // than in text.
    return size_ - base_ + qsizetype(lineStarts_.size() * 2 * sizeof(qsizetype) + runs_.size() * sizeof(ColourRun));
}

void ProtocolLogStore::DropOldestChunk()
{
    const qsizetype newBase = chunkStarts_[1];
    // Lines that ended before the new first byte go; one cut by it now
    // starts there (chunks end between appends, so between characters).
    size_t lines = 0;
    while (lines + 1 < lineStarts_.size() && lineStarts_[lines + 1] <= newBase)
        ++lines;
    if (lineStarts_[lines] < newBase)
        lineCharStarts_[lines] += Decode(lineStarts_[lines], newBase).size();
    chunks_.pop_front();
    chunkStarts_.pop_front();
    base_ = newBase;
    lineStarts_.erase(lineStarts_.begin(), lineStarts_.begin() + qsizetype(lines));
    lineCharStarts_.erase(lineCharStarts_.begin(), lineCharStarts_.begin() + qsizetype(lines));
    lineStarts_.front() = std::max(lineStarts_.front(), base_);
    droppedLines_ += qsizetype(lines);
    size_t runs = 0;
    while (runs + 1 < runs_.size() && runs_[runs + 1].start <= base_)
        ++runs;
    runs_.erase(runs_.begin(), runs_.begin() + qsizetype(runs));
    if (!runs_.empty())
        runs_.front().start = std::max(runs_.front().start, base_);
}

char ProtocolLogStore::ByteAt(qsizetype offset) const
{
    const auto chunk = std::upper_bound(chunkStarts_.begin(), chunkStarts_.end(), offset) - 1;
    return chunks_[chunk - chunkStarts_.begin()].at(offset - *chunk);
}

QString ProtocolLogStore::Decode(qsizetype start, qsizetype end) const
{
    if (start >= end)
        return {};
    auto chunk = size_t(std::upper_bound(chunkStarts_.begin(), chunkStarts_.end(), start) - chunkStarts_.begin() - 1);
    const qsizetype offset = start - chunkStarts_[chunk];
    if (end <= chunkStarts_[chunk] + chunks_[chunk].size())
        return DecodeUtf8KeepingMarks(QByteArrayView(chunks_[chunk].constData() + offset, end - start));
    // The range runs over into the next chunks: join the bytes first, so a
    // character cut by a chunk border is decoded whole.
    QByteArray joined;
    for (qsizetype from = start; from < end; ++chunk) {
        const qsizetype chunkEnd = chunkStarts_[chunk] + chunks_[chunk].size();
        const qsizetype to = std::min(end, chunkEnd);
        joined.append(chunks_[chunk].constData() + (from - chunkStarts_[chunk]), to - from);
        from = to;
    }
    return DecodeUtf8KeepingMarks(joined);
}

QString ProtocolLogStore::Text() const
{
    return Decode(base_, size_);
}

qsizetype ProtocolLogStore::LineAt(qsizetype charPosition) const
{
    const auto after = std::upper_bound(lineCharStarts_.begin(), lineCharStarts_.end(), charPosition);
    return after == lineCharStarts_.begin() ? 0 : qsizetype(after - lineCharStarts_.begin()) - 1;
}

qsizetype ProtocolLogStore::ByteOffset(qsizetype charPosition) const
{
    charPosition = std::clamp(charPosition, CharBase(), CharEnd());
    const qsizetype line = LineAt(charPosition);
    const qsizetype lineEnd = line + 1 < LineCount() ? lineStarts_[line + 1] : size_;
    const qsizetype column = charPosition - lineCharStarts_[line];
    return lineStarts_[line] + Decode(lineStarts_[line], lineEnd).left(column).toUtf8().size();
}

QString ProtocolLogStore::TextBetween(qsizetype charStart, qsizetype charEnd) const
{
    return Decode(ByteOffset(charStart), ByteOffset(charEnd));
}

qsizetype ProtocolLogStore::LineEnd(qsizetype line) const
{
    qsizetype end = (line + 1 < LineCount()) ? lineStarts_[line + 1] : size_;
    while (end > lineStarts_[line] && (ByteAt(end - 1) == '\n' || ByteAt(end - 1) == '\r'))
        --end;
    return end;
}

QString ProtocolLogStore::LineText(qsizetype line) const
{
    if (line < 0 || line >= LineCount())
        return {};
    return Decode(lineStarts_[line], LineEnd(line));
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
            segments.push_back({Decode(from, to), run->colour});
        from = to;
        if (next == runs_.end())
            break;
        run = next;
    }
    return segments;
}
