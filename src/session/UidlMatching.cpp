#include "UidlMatching.h"

#include "session/ReplyText.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// A message number or size as POP3 writes it: decimal digits only.
std::optional<qint64> ReadDecimal(QStringView text)
{
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

bool IsUniqueId(QStringView id)
{
    if (id.isEmpty() || id.size() > 70)
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) { return c.unicode() >= 0x21 && c.unicode() <= 0x7E; });
}

// Calls `visit(number, rest)` for every "number rest" line after the status
// line, up to the final dot.
template <typename Visit>
void ForEachListingLine(const QString& reply, Visit&& visit)
{
    bool first = true;
    ForEachCrLfLine(reply, [&](QStringView line) {
        if (first) {
            first = false;
            return;
        }
        const qsizetype blank = line.indexOf(u' ');
        if (blank < 0)
            return;
        const auto number = ReadDecimal(line.first(blank));
        if (number && *number > 0 && *number <= std::numeric_limits<qint32>::max())
            visit(qint32(*number), line.sliced(blank + 1));
    });
}

QString Count(int n, const char* singular, const char* plural)
{
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? singular : plural);
}

} // namespace

QHash<qint32, QByteArray> ReadUniqueIds(const QString& reply)
{
    QHash<qint32, QByteArray> ids;
    QHash<qint32, bool> doubtful;
    ForEachListingLine(reply, [&](qint32 number, QStringView id) {
        if (!IsUniqueId(id) || ids.contains(number))
            doubtful.insert(number, true);
        else
            ids.insert(number, id.toLatin1());
    });
    for (auto it = doubtful.cbegin(); it != doubtful.cend(); ++it)
        ids.remove(it.key());
    return ids;
}

QHash<qint32, qint64> ReadSizes(const QString& reply)
{
    QHash<qint32, qint64> sizes;
    QHash<qint32, bool> doubtful;
    ForEachListingLine(reply, [&](qint32 number, QStringView rest) {
        const auto size = ReadDecimal(rest);
        if (!size || sizes.contains(number))
            doubtful.insert(number, true);
        else
            sizes.insert(number, *size);
    });
    for (auto it = doubtful.cbegin(); it != doubtful.cend(); ++it)
        sizes.remove(it.key());
    return sizes;
}

DeletionMatch MatchMarkedMessages(const std::vector<MarkedMessage>& marked, const QHash<qint32, QByteArray>& uniqueIds,
                                  const QHash<qint32, qint64>& sizes)
{
    // Where each id is now, and how often.
    QHash<QByteArray, qint32> numberOf;
    QHash<QByteArray, int> timesSeen;
    for (auto it = uniqueIds.cbegin(); it != uniqueIds.cend(); ++it) {
        numberOf.insert(it.value(), it.key());
        ++timesSeen[it.value()];
    }
    DeletionMatch match;
    for (const MarkedMessage& message : marked) {
        const QByteArray& id = message.identity.uniqueId;
        if (id.isEmpty()) {
            ++match.withoutId;
            continue;
        }
        const int seen = timesSeen.value(id);
        if (seen == 0) {
            ++match.gone;
        } else if (seen > 1 || message.idListedTwice) {
            ++match.ambiguous;
        } else {
            const qint32 number = numberOf.value(id);
            if (sizes.value(number, -1) != message.identity.size || message.identity.size < 0)
                ++match.sizeChanged;
            else
                match.deletions.push_back({message.position, number});
        }
    }
    return match;
}

QString DescribeDeletionMatch(const DeletionMatch& match)
{
    const int deleted = int(match.deletions.size());
    const int marked = deleted + match.gone + match.ambiguous + match.sizeChanged + match.withoutId;
    if (deleted == marked)
        return {};
    QString text = QStringLiteral("Von %1 markierten Nachrichten wurden %2 gelöscht.").arg(marked).arg(deleted);
    if (match.gone > 0)
        text += QStringLiteral("\n\n")
            + Count(match.gone, "markierte Nachricht war schon nicht mehr auf dem Server.",
                    "markierte Nachrichten waren schon nicht mehr auf dem Server.");
    const int leftAlone = match.ambiguous + match.sizeChanged + match.withoutId;
    if (leftAlone > 0) {
        text += QStringLiteral("\n\n")
            + Count(leftAlone, "markierte Nachricht wurde nicht angetastet, weil sie sich nicht sicher wiederfinden ließ:",
                    "markierte Nachrichten wurden nicht angetastet, weil sie sich nicht sicher wiederfinden ließen:");
        if (match.ambiguous > 0)
            text += QStringLiteral("\n- ")
                + Count(match.ambiguous, "mit einer Kennung (UIDL), die mehrfach vorkommt",
                        "mit einer Kennung (UIDL), die mehrfach vorkommt");
        if (match.sizeChanged > 0)
            text += QStringLiteral("\n- ")
                + Count(match.sizeChanged, "mit einer anderen Größe als in der Liste",
                        "mit einer anderen Größe als in der Liste");
        if (match.withoutId > 0)
            text += QStringLiteral("\n- ")
                + Count(match.withoutId, "ohne Kennung (UIDL) vom Server", "ohne Kennung (UIDL) vom Server");
        text += QStringLiteral("\n\nSie stehen nach dem neuen Einlesen wieder in der Liste.");
    }
    return text;
}
