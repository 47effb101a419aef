/*
 * Splits the bytes a server sent into replies, matched in order to the commands that were awaited.
 * Await queues each command and whether a positive reply to it runs on to a dot line. Bytes gather
 * in received_, and TakeReply cuts off the front reply only once it is whole. The helpers below
 * read the lines, numbers and ids inside those replies.
 */
#include "ReplyFraming.h"

#include <algorithm>
#include <limits>

void ReplyFraming::Clear()
{
    awaited_.clear();
    received_.clear();
}

void ReplyFraming::Await(const QByteArray& commandLine)
{
    const QByteArray command = commandLine.trimmed().toUpper();
    const bool list = command == "CAPA" || command == "UIDL" || command == "LIST" || command.startsWith("TOP ");
    awaited_.push_back({command, list});
}

std::optional<ReplyFraming::Framed> ReplyFraming::TakeReply()
{
    if (awaited_.empty())
        return std::nullopt;
    // indexOf gives -1 without a line feed, so 0 means the first line is not complete yet.
    const qsizetype firstLineEnd = received_.indexOf('\n') + 1;
    if (firstLineEnd == 0)
        return std::nullopt;
    qsizetype end = firstLineEnd;
    if (awaited_.front().list && IsPositive(received_.first(firstLineEnd))) {
        // The search starts two bytes before the first line's end, so that line's CR LF can open
        // the terminator. For "+OK\r\n.\r\n", firstLineEnd is 5, the search starts at 3 and finds
        // 3, and end is 8.
        const qsizetype dotLine = received_.indexOf("\r\n.\r\n", std::max<qsizetype>(firstLineEnd - 2, 0));
        if (dotLine < 0)
            return std::nullopt;
        end = dotLine + 5;
    }
    Framed reply {awaited_.front().command, received_.first(end)};
    awaited_.pop_front();
    received_.remove(0, end);
    return reply;
}

bool IsPositive(const QByteArray& reply)
{
    qsizetype start = 0;
    while (start < reply.size() && reply.at(start) == ' ')
        ++start;
    return reply.sliced(start).startsWith("+OK");
}

std::optional<qint64> ReadDecimal(const QByteArray& text)
{
    // At most 18 digits keeps toLongLong below the qint64 maximum.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return text.toLongLong();
}

bool IsUniqueId(const QByteArray& id)
{
    return !id.isEmpty() && id.size() <= 70
        && std::all_of(id.begin(), id.end(), [](char c) { return c >= 0x21 && c <= 0x7E; });
}

ListingLines ReadListingLines(const QByteArray& reply)
{
    ListingLines lines;
    // The status line ends at its line feed, with or without CR, as the
    // framing reads it; the lines after it split at CR LF only: a bare LF
    // stays inside its line.
    const qsizetype statusEnd = reply.indexOf('\n');
    qsizetype start = statusEnd < 0 ? -1 : statusEnd + 1;
    while (start >= 0) {
        const qsizetype end = reply.indexOf("\r\n", start);
        // A negative length takes the rest, so a last line without CR LF is still read.
        const QByteArray line = reply.mid(start, end < 0 ? -1 : end - start);
        const qsizetype blank = line.indexOf(' ');
        const auto number = ReadDecimal(line.left(blank));
        // A line without a blank, or one that starts with a blank, fails blank > 0 and is skipped.
        if (blank > 0 && number && *number > 0 && *number <= std::numeric_limits<qint32>::max())
            lines[qint32(*number)].append(line.mid(blank + 1));
        start = end < 0 ? -1 : end + 2;
    }
    return lines;
}
