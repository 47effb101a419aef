#pragma once

// A check that reading a header costs in proportion to its size: the
// input's text is made into a field folded over 32 and over 512 lines, and
// the longer may cost at most 48 times the shorter (in proportion: 16
// times; a step that reads the whole field again for every line: 256). The
// processor time of the fastest of three runs counts, against a shared
// machine, and a measurement over the bound is taken again twice. It is
// slow, so only one input in 32 (by a hash of its bytes) is checked, with
// one field name of those given.
#include "FuzzCheck.h"
#include "util/WireText.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>

namespace linear_cost {

// One input in 32 is checked, by a hash of its bytes; nothing, or which of
// `choices` it is checked with.
inline std::optional<qsizetype> Sampled(const uint8_t* data, size_t size, qsizetype choices)
{
    quint64 hash = 14695981039346656037ULL;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ULL;
    if (hash % 32 != 0)
        return std::nullopt;
    return qsizetype((hash / 32) % quint64(choices));
}

// "+OK", `before` (whole header lines), then `name` folded over `lines`
// continuation lines of the input's text (line breaks made blanks, at most
// 100 characters), a Subject and the end of the header.
inline QString FoldedReply(const QString& before, const QString& name, const QString& piece, int lines)
{
    QString reply = QStringLiteral("+OK\r\n") + before + name + QStringLiteral(": ") + piece;
    for (int i = 0; i < lines; ++i)
        reply += QStringLiteral("\r\n\t") + piece;
    return reply + QStringLiteral("\r\nSubject: Ende\r\n\r\nText\r\n.\r\n");
}

// The processor time of this thread: other work on the machine does not
// count.
inline qint64 ThreadNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

template <typename Read>
qint64 FastestOf3(const QString& reply, Read&& read)
{
    qint64 fastest = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3; ++run) {
        const qint64 start = ThreadNanoseconds();
        read(reply);
        fastest = std::min(fastest, ThreadNanoseconds() - start);
    }
    return fastest;
}

// `read` of a reply whose field, one of `names`, is folded over 32 and
// over 512 lines.
template <typename Read>
void Check(const uint8_t* data, size_t size, const QString& before, const QStringList& names, Read&& read)
{
    const std::optional<qsizetype> choice = Sampled(data, size, names.size());
    if (!choice)
        return;
    const QString& name = names.at(*choice);
    QString piece = DecodeWireText(QByteArrayView(data, qsizetype(size))).left(100);
    piece.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (piece.trimmed().isEmpty())
        piece = QStringLiteral("x");
    const QString shorterReply = FoldedReply(before, name, piece, 32);
    const QString longerReply = FoldedReply(before, name, piece, 512);
    // A slow path costs that much every time; a measurement spoilt by the
    // machine (caches, a page fault) does not come three times.
    qint64 shorter = 0;
    qint64 longer = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        shorter = FastestOf3(shorterReply, read);
        longer = FastestOf3(longerReply, read);
        if (longer <= 48 * shorter + 1'000'000)
            return;
    }
    std::fprintf(stderr, "%s over 32 lines: %lld ns, over 512 lines: %lld ns\n", qPrintable(name),
                 static_cast<long long>(shorter), static_cast<long long>(longer));
    FUZZ_CHECK(false, "a folded field costs more than in proportion to its size");
}

} // namespace linear_cost
