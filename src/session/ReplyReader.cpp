/*
 * Splits the byte stream of a POP3 connection into whole replies, in the order set by the Expect
 * calls. Feed puts any leftover bytes before the new ones and hands them to Take. Take finds where
 * the head reply ends: at its first line feed, or, for a positive list reply, at CR LF "." CR LF,
 * which EndsList checks across arrivals. The state of the reply in progress (current_, statusEnd_,
 * reported_) is kept between Feed calls and cleared when that reply completes. Bytes beyond the
 * last expected reply wait in unread_ until the next Feed or Reset.
 */
#include "ReplyReader.h"

#include <cstring>

namespace {

// Only spaces are skipped, not tabs; an empty or all-space text gives an empty view.
QByteArrayView WithoutLeadingBlanks(QByteArrayView text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == ' ')
        ++start;
    return text.sliced(start);
}

} // namespace

bool IsOkStatus(QByteArrayView text)
{
    // A prefix test: anything may follow "+OK", so "+OK\r\n" and "+OK 2 320\r\n" both count.
    return WithoutLeadingBlanks(text).startsWith("+OK");
}

bool Reply::IsErr() const
{
    return WithoutLeadingBlanks(status).startsWith("-ERR");
}

bool Reply::IsContinuation() const
{
    const QByteArrayView line = WithoutLeadingBlanks(status);
    // A bare "+" counts only as a whole line ending in CR LF or LF; "+OK" passes none of the three
    // tests.
    return line.startsWith("+ ") || line == "+\r\n" || line == "+\n";
}

ResponseCode ReadResponseCode(QByteArrayView status)
{
    QByteArrayView rest = WithoutLeadingBlanks(status);
    if (rest.startsWith("+OK"))
        rest = rest.sliced(3);
    else if (rest.startsWith("-ERR"))
        rest = rest.sliced(4);
    else
        return ResponseCode::None;
    // Exactly one space must separate the indicator from "[". Example "-ERR [SYS/TEMP/busy] x":
    // rest becomes "SYS/TEMP/busy] x", close is 13, code is "SYS/TEMP/busy", giving SysTemp.
    if (!rest.startsWith(" ["))
        return ResponseCode::None;
    rest = rest.sliced(2);
    const qsizetype close = rest.indexOf(']');
    if (close < 0)
        return ResponseCode::None;
    const QByteArrayView code = rest.first(close);
    if (code.startsWith("SYS/"))
        return code == "SYS/TEMP" || code.startsWith("SYS/TEMP/") ? ResponseCode::SysTemp : ResponseCode::SysPerm;
    if (code == "AUTH")
        return ResponseCode::Auth;
    if (code == "IN-USE")
        return ResponseCode::InUse;
    if (code == "LOGIN-DELAY")
        return ResponseCode::LoginDelay;
    return ResponseCode::Other;
}

void ReplyReader::Expect(ReplyShape shape, qsizetype maxBytes)
{
    expected_.push_back({shape, maxBytes});
}

void ReplyReader::Reset()
{
    expected_.clear();
    current_.clear();
    statusEnd_ = -1;
    reported_ = 0;
    unread_.clear();
}

ReplyReader::Result ReplyReader::Feed(QByteArrayView bytes)
{
    Result result;
    // Bytes left unread earlier come first: they arrived before these.
    QByteArray joined;
    if (!unread_.isEmpty()) {
        // The joined bytes live in `joined` until return, so the view that replaces `bytes` stays
        // valid through the loop.
        joined = unread_ + bytes.toByteArray();
        unread_.clear();
        bytes = joined;
    }
    // Each Take completes at most one reply. The loop stops when no reply is expected any more,
    // and the rest goes to unread_. It also stops on a fault, and then the remaining bytes are
    // dropped.
    while (!bytes.isEmpty() && !expected_.empty() && result.fault == Fault::None) {
        const qsizetype taken = Take(bytes, result);
        bytes = bytes.sliced(taken);
    }
    if (result.fault == Fault::None && !bytes.isEmpty())
        unread_ = bytes.toByteArray();
    return result;
}

// True when the five bytes ending at `lineFeed` of current_ followed by
// `bytes` are CR LF "." CR LF.
bool ReplyReader::EndsList(QByteArrayView bytes, qsizetype lineFeed) const
{
    // Example: current_ ends in "\r\n" and the arrival is ".\r\n". lineFeed is 2, so 2 bytes come
    // from current_ and 3 from bytes.
    if (lineFeed >= 4)
        return std::memcmp(bytes.data() + lineFeed - 4, "\r\n.\r\n", 5) == 0;
    const qsizetype fromCurrent = 4 - lineFeed;
    if (current_.size() < fromCurrent)
        return false;
    QByteArray last5 = current_.right(fromCurrent);
    last5.append(bytes.data(), lineFeed + 1);
    return last5 == "\r\n.\r\n";
}

qsizetype ReplyReader::Take(QByteArrayView bytes, Result& result)
{
    const Expectation& expected = expected_.front();
    qsizetype end = -1; // offset in `bytes` just after the reply's last byte

    // Search line feed by line feed: a reply may end at any of them, and
    // nothing beyond its end is taken.
    const char* data = bytes.data();
    qsizetype from = 0;
    while (from < bytes.size()) {
        const void* found = std::memchr(data + from, '\n', size_t(bytes.size() - from));
        if (!found)
            break;
        const qsizetype lineFeed = static_cast<const char*>(found) - data;
        from = lineFeed + 1;
        // The first line feed closes the status line. statusEnd_ counts from the start of the
        // whole reply, not from the start of this arrival.
        if (statusEnd_ < 0) {
            statusEnd_ = current_.size() + from;
            const bool ok = IsOkStatus(current_ + QByteArray(data, from));
            // A negative list reply also ends with its status line; a positive one goes on to the
            // terminator. For "+OK\r\n.\r\n" the dot line's line feed lets EndsList see the status
            // line's CR LF, so an empty list still ends.
            if (expected.shape == ReplyShape::Line || !ok) {
                end = from;
                break;
            }
            continue;
        }
        if (EndsList(bytes, lineFeed)) {
            end = from;
            break;
        }
    }

    // No end in this arrival, so all of it belongs to the head reply. Before the status line is
    // whole nothing is reported. After that, each arrival yields a piece of the bytes not yet
    // reported, and the bound is checked against the whole reply so far, status line included.
    if (end < 0) {
        current_.append(data, bytes.size());
        if (statusEnd_ < 0 && current_.size() > MaxLineLength) {
            result.fault = Fault::LineTooLong;
        } else if (statusEnd_ >= 0) {
            result.pieces.append({current_.mid(reported_), false, {}});
            reported_ = current_.size();
            if (current_.size() > expected.maxBytes)
                result.fault = Fault::ReplyTooLong;
        }
        return bytes.size();
    }

    current_.append(data, end);
    Reply reply;
    reply.status = current_.left(statusEnd_);
    reply.ok = IsOkStatus(reply.status);
    reply.code = ReadResponseCode(reply.status);
    ReplyPiece last;
    // Once pieces have been reported, the last piece holds only the rest, while reply.text still
    // gets the whole reply.
    last.bytes = reported_ == 0 ? current_ : current_.mid(reported_);
    last.complete = true;
    reply.text = std::move(current_);
    last.reply = std::move(reply);
    result.pieces.append(std::move(last));

    // Clearing the head state here lets Feed hand the bytes after `end` to the next expected
    // reply.
    expected_.pop_front();
    current_ = QByteArray();
    statusEnd_ = -1;
    reported_ = 0;
    return end;
}
