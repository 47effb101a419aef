#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <deque>
#include <optional>

// The harness's own reading of the server's text, kept apart from the
// engine's reply reader so that the two can disagree: which bytes answer
// which command. A reply's first line ends at its line feed, with or without
// CR before it; a one-line reply ends there, and so does a negative reply to
// a list command. A positive reply to CAPA, UIDL, LIST or TOP n 25 goes on to
// the first CR LF "." CR LF, whose CR LF may be the end of the first line.
class ReplyFraming
{
public:
    struct Framed {
        QByteArray command; // upper case without line end; empty for the greeting
        QByteArray text;    // the whole reply
    };

    // A new connection, or the start of TLS: nothing said before counts.
    void Clear();
    // The greeting (an empty line) or a command line the engine sent.
    void Await(const QByteArray& commandLine);
    void Append(const QByteArray& bytes) { received_ += bytes; }
    // The next whole reply to an awaited command, in command order.
    std::optional<Framed> TakeReply();

private:
    struct Awaited {
        QByteArray command;
        bool list;
    };
    std::deque<Awaited> awaited_;
    QByteArray received_;
};

// After leading blanks the first line begins with "+OK".
bool IsPositive(const QByteArray& reply);

// The "number rest" lines of a multi-line UIDL or LIST reply by number,
// every line kept (a number may be named twice). The status line ends at
// its line feed, the lines after it at CR LF only, and a number is 1 to 18
// decimal digits within 32 bits.
using ListingLines = QHash<qint32, QList<QByteArray>>;
ListingLines ReadListingLines(const QByteArray& reply);

// A unique id as POP3 allows it: 1 to 70 printable ASCII characters.
bool IsUniqueId(const QByteArray& id);
// A size as POP3 writes it: decimal digits only.
std::optional<qint64> ReadDecimal(const QByteArray& text);
