#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <deque>

// How a reply ends. A one-line reply ends at its line feed. A list reply
// (TOP, CAPA) that is positive goes on until a line holding a single "."
// (the text then ends in CR LF "." CR LF); a negative one is one line.
enum class ReplyShape { Line, List };

// The extended response code in brackets after the status indicator
// (RFC 2449, RFC 3206): "-ERR [SYS/TEMP] ...". Codes are hierarchical;
// "SYS/..." other than TEMP counts as SYS/PERM, an unknown one as Other.
enum class ResponseCode { None, SysTemp, SysPerm, Auth, InUse, LoginDelay, Other };

struct Reply {
    bool ok = false;   // the status line begins with "+OK" after leading blanks
    ResponseCode code = ResponseCode::None;
    QByteArray status; // the status line with its line end
    QByteArray text;   // the whole reply exactly as it arrived, terminator included

    bool IsErr() const;
    // A SASL continuation ("+ " and a base64 challenge, RFC 5034).
    bool IsContinuation() const;
    // The server itself is in trouble ([SYS/TEMP], [SYS/PERM]), which says
    // nothing about the message or account the command named.
    bool IsServerTrouble() const { return code == ResponseCode::SysTemp || code == ResponseCode::SysPerm; }
};

// A part of one arrival that belongs to one reply. A list reply is reported
// in pieces as it arrives, once its status line is whole; a one-line reply in
// one piece. The last piece of a reply carries the whole reply.
struct ReplyPiece {
    QByteArray bytes;
    bool complete = false;
    Reply reply; // set when complete
};

// Below the session engine: bytes in, replies out, in the order of the
// commands. It is told the shape of every reply it is to expect, holds the
// only receive buffer, and enforces the bounds against a broken or hostile
// server. Bytes that arrive beyond the replies expected at that moment are
// never given to a reply expected later: they stay unread, and the engine
// decides what they mean (a surplus reply, or text slipped in after STLS).
class ReplyReader
{
public:
    static constexpr qsizetype MaxLineLength = 4 * 1024;

    enum class Fault {
        None,
        LineTooLong,  // a one-line reply or status line beyond MaxLineLength without line end
        ReplyTooLong, // a list reply beyond the bound given with Expect
    };
    struct Result {
        QList<ReplyPiece> pieces;
        Fault fault = Fault::None; // after the pieces; the reader is then of no further use
    };

    // One more reply is expected, after those already expected.
    void Expect(ReplyShape shape, qsizetype maxBytes = MaxLineLength);
    Result Feed(QByteArrayView bytes);

    // Bytes arrived that no expected reply has taken.
    bool HasUnreadBytes() const { return !unread_.isEmpty(); }
    const QByteArray& UnreadBytes() const { return unread_; }
    // Part of the reply at the head has arrived.
    bool InReply() const { return !current_.isEmpty(); }
    void Reset();

private:
    struct Expectation {
        ReplyShape shape;
        qsizetype maxBytes;
    };

    // Takes bytes for the reply at the head; returns how many it took.
    qsizetype Take(QByteArrayView bytes, Result& result);
    bool EndsList(QByteArrayView bytes, qsizetype lineFeed) const;

    std::deque<Expectation> expected_;
    QByteArray current_;         // the head reply so far
    qsizetype statusEnd_ = -1; // offset after the status line's line feed, -1 while incomplete
    qsizetype reported_ = 0;   // bytes of current_ already reported as pieces
    QByteArray unread_;
};

// True when the text, after leading blanks, begins with "+OK".
bool IsOkStatus(QByteArrayView text);

// The response code of a status line, read once when its reply is whole.
ResponseCode ReadResponseCode(QByteArrayView status);
