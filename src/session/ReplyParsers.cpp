/*
 * Turns multi-line POP3 replies (CAPA, the scan listing, UIDL and LIST) into plain values. Each
 * parser skips the status line and reads up to the lone dot. An unreadable line marks the result
 * faulty rather than failing the whole reply. UIDL and LIST also drop every message number named
 * twice. The scan-list reader keeps only the leading sizes numbered 1, 2, 3 in order, and it
 * records the first bad line.
 */
#include "ReplyParsers.h"

#include "util/CrLfLines.h"
#include "util/ReadDecimal.h"
#include "util/TrimBlanks.h"

#include <algorithm>

namespace {

bool IsUniqueId(QStringView id)
{
    // A valid id has 1 to 70 characters, each from 0x21 to 0x7E, so a blank or a control character
    // makes it invalid.
    if (id.isEmpty() || id.size() > 70)
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) { return c.unicode() >= 0x21 && c.unicode() <= 0x7E; });
}

// Calls `visit(number, rest)` for every "number rest" line between the status
// line and the final dot, and `fault()` for every line that does not begin
// with a decimal message number of 1 or more and a blank.
template <typename Visit, typename Fault>
void ForEachListingLine(const QString& reply, Visit&& visit, Fault&& fault)
{
    QStringView text(reply);
    if (text.endsWith(u"\r\n"))
        text.chop(2);
    bool first = true;
    bool ended = false;
    ForEachCrLfLine(text, [&](QStringView line) {
        // The first line is the status line, and every line after the lone dot is ignored.
        if (first || ended) {
            first = false;
            return;
        }
        if (line == u".") {
            ended = true;
            return;
        }
        const qsizetype blank = line.indexOf(u' ');
        // A line without a blank, with no decimal number before the blank, or with the number 0
        // goes to fault, as "3abc" or "0 x" would.
        const auto number = blank < 0 ? std::nullopt : ReadDecimalInt32(line.first(blank));
        if (number && *number > 0)
            visit(*number, line.sliced(blank + 1));
        else
            fault();
    });
}

// The `index`-th of the words that single blanks separate; empty where
// there are fewer.
QStringView Word(QStringView line, int index)
{
    // Words are split at single blanks, so Word("a  b", 1) is empty: the second blank starts an
    // empty word.
    for (int i = 0; i < index; ++i) {
        const qsizetype blank = line.indexOf(u' ');
        if (blank < 0)
            return {};
        line = line.sliced(blank + 1);
    }
    const qsizetype blank = line.indexOf(u' ');
    return blank < 0 ? line : line.first(blank);
}

bool IsCapability(const QString& capability, QLatin1String name)
{
    return capability.compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

ServerCapabilities ReadCapaReply(const QString& reply)
{
    ServerCapabilities read;
    read.answered = true;
    const QStringList lines = reply.split(QStringLiteral("\r\n"));
    // Starts at 1 to skip the status line. The final dot and the empty part after the last CR LF
    // match no capability and change nothing.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = TrimBlanks(lines.at(i));
        const QString capability = line.section(QLatin1Char(' '), 0, 0);
        read.stls |= IsCapability(capability, QLatin1String("STLS"));
        read.pipelining |= IsCapability(capability, QLatin1String("PIPELINING"));
        read.listsUidl |= IsCapability(capability, QLatin1String("UIDL"));
        read.offersUser |= IsCapability(capability, QLatin1String("USER"));
        if (IsCapability(capability, QLatin1String("SASL")))
            read.sasl = line.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1);
    }
    return read;
}

ScanListReply ReadScanListReply(QStringView reply)
{
    ScanListReply read;
    bool first = true;
    bool going = true;
    ForEachCrLfLine(reply, [&](QStringView line) {
        if (first || !going) {
            first = false;
            return; // the status line, or past the end
        }
        if (line == u".") {
            going = false; // the end of the list
            return;
        }
        // Rows must run 1, 2, 3 in order. A line with another number ends the list without
        // recording a bad line, so "1 100" followed by "3 50" keeps one size.
        const qint32 next = qint32(read.sizes.size()) + 1;
        const std::optional<qint32> number = ReadDecimalInt32(Word(line, 0));
        if (number && *number != next) {
            going = false; // the rows end before the first gap
            return;
        }
        const std::optional<qint64> size = ReadDecimalInt64(Word(line, 1));
        // An unreadable number or size records the line and stops, and the sizes read before it
        // stay.
        if (!number || !size) {
            read.badLine = line.toString();
            going = false;
            return;
        }
        read.sizes.push_back(*size);
    });
    return read;
}

UidlReply ReadUidlReply(const QString& reply)
{
    UidlReply read;
    QSet<qint32> numbersNamedTwice;
    QSet<QByteArray> named;
    ForEachListingLine(
        reply,
        [&](qint32 number, QStringView id) {
            if (!IsUniqueId(id)) {
                read.faulty = true;
                return;
            }
            const QByteArray uniqueId = id.toLatin1();
            // An id named under two numbers stays under both and is also listed in repeatedIds.
            if (named.contains(uniqueId))
                read.repeatedIds.insert(uniqueId);
            named.insert(uniqueId);
            // A number named twice loses every id once all lines are read, and the reply counts as
            // faulty.
            if (read.ids.contains(number))
                numbersNamedTwice.insert(number);
            read.ids.insert(number, uniqueId);
        },
        [&read] { read.faulty = true; });
    for (const qint32 number : numbersNamedTwice)
        read.ids.remove(number);
    read.faulty = read.faulty || !numbersNamedTwice.isEmpty();
    return read;
}

ListReply ReadListReply(const QString& reply)
{
    ListReply read;
    QSet<qint32> numbersNamedTwice;
    ForEachListingLine(
        reply,
        [&](qint32 number, QStringView rest) {
            // RFC 1939 lets more follow the size after a blank.
            const auto size = ReadDecimalInt64(rest.left(rest.indexOf(u' ')));
            if (!size) {
                read.faulty = true;
                return;
            }
            if (read.sizes.contains(number))
                numbersNamedTwice.insert(number);
            read.sizes.insert(number, *size);
        },
        [&read] { read.faulty = true; });
    // As with UIDL, a number listed twice keeps no size at all, and the reply is marked faulty.
    for (const qint32 number : numbersNamedTwice)
        read.sizes.remove(number);
    read.faulty = read.faulty || !numbersNamedTwice.isEmpty();
    return read;
}
