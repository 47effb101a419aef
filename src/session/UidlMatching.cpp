/*
 * Decides, after a new logon, which of the rows the user marked in an earlier listing may be
 * deleted now, and says why the others are left alone. MatchMarkedMessages matches rows by their
 * UIDL id against fresh UIDL and LIST replies. When the server has renamed every id,
 * MatchGoneRowsByHeader tries the rows whose id is gone again by their header key.
 * ConfirmFoundByHeader then keeps a header match only if the two TOP texts agree. All three fill
 * one DeletionMatch in that order, and DescribeDeletionMatch turns its counters into the report
 * for the user.
 */
#include "UidlMatching.h"

#include "util/CrLfLines.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The context of the deletion report's texts in the translation (translations/).
struct DeletionReport
{
    Q_DECLARE_TR_FUNCTIONS(DeletionReport)
};

// Whether UIDL and LIST name exactly the same message numbers.
bool SameNumbers(const QHash<qint32, QByteArray>& ids, const QHash<qint32, qint64>& sizes)
{
    // Hash keys are unique, so equal sizes plus every UIDL number being in LIST means the two key
    // sets are identical.
    if (ids.size() != sizes.size())
        return false;
    return std::all_of(ids.keyBegin(), ids.keyEnd(), [&sizes](qint32 number) { return sizes.contains(number); });
}

// A TOP reply without its status line and without the X-UIDL field (and
// its continuation lines) in the header: what two replies for the same
// message share once the server has named another id for it.
QString ReadAsListed(QStringView reply)
{
    QString text;
    bool first = true;
    bool inHeader = true;
    bool inUidlField = false;
    // The first line is the TOP status line ("+OK ..."), which differs between the two replies and
    // is dropped.
    ForEachCrLfLine(reply, [&](QStringView line) {
        if (first) {
            first = false;
            return;
        }
        if (inHeader) {
            // The empty line ends the header; from here on every line, the body included, is kept.
            if (line.isEmpty())
                inHeader = inUidlField = false;
            else if (line.front() != u' ' && line.front() != u'\t')
                inUidlField = line.startsWith(u"X-UIDL:", Qt::CaseInsensitive);
            if (inUidlField)
                return;
        }
        // Lines are rejoined with "\n", so for the lines "+OK", "X-UIDL: abc", " def", "Subject:
        // x", "", "body" the result is "Subject: x\n\nbody\n".
        text += line;
        text += u'\n';
    });
    return text;
}

// "1 markierte Nachricht ...", "3 markierte Nachrichten ..."
QString Count(int n, const QString& singular, const QString& plural)
{
    // Count(3, s, p) gives "3 " followed by p; only n == 1 takes the singular.
    return QString::number(n) + QLatin1Char(' ') + (n == 1 ? singular : plural);
}

// "- mit ...": the same words for one message and for several.
QString Reason(int n, const QString& text)
{
    // Gives, for example, "\n- 2 mit einer anderen Größe als in der Liste", one item of the
    // reasons list.
    return QStringLiteral("\n- ") + Count(n, text, text);
}

} // namespace

DeletionMatch MatchMarkedMessages(const std::vector<MarkedMessage>& marked, const UidlReply& listed,
                                  const UidlReply& current, const ListReply& currentSizes)
{
    DeletionMatch match;
    // If any list is faulty or UIDL and LIST disagree on the numbers, nothing is deleted and every
    // marked row counts as doubtful.
    if (listed.faulty || current.faulty || currentSizes.faulty || !SameNumbers(current.ids, currentSizes.sizes)) {
        match.doubtfulLists = int(marked.size());
        return match;
    }
    // Where each id is now, and how often.
    QHash<QByteArray, qint32> numberOf;
    // Counts how often each id occurs now. For a repeated id, numberOf keeps only one number, but
    // it is read only for ids seen exactly once.
    QHash<QByteArray, int> timesSeen;
    for (auto it = current.ids.cbegin(); it != current.ids.cend(); ++it) {
        numberOf.insert(it.value(), it.key());
        ++timesSeen[it.value()];
    }
    for (const MarkedMessage& message : marked) {
        const QByteArray& id = message.identity.uniqueId;
        // A row listed without an id cannot be found again by it.
        if (id.isEmpty()) {
            ++match.withoutId;
            continue;
        }
        const int seen = timesSeen.value(id);
        if (seen == 0) {
            ++match.gone;
            // The pointer difference is the row's index in `marked`, which MatchGoneRowsByHeader
            // later reads with marked.at.
            match.goneRows.push_back(int(&message - marked.data()));
        } else if (seen > 1 || listed.repeatedIds.contains(id)) {
            ++match.ambiguous;
        } else {
            const qint32 number = numberOf.value(id);
            // A number missing from LIST yields -1, and a row of unknown size (negative) never
            // matches. A row listed at 1200 bytes that LIST now gives as 1210 counts as
            // sizeChanged.
            if (currentSizes.sizes.value(number, -1) != message.identity.size || message.identity.size < 0)
                ++match.sizeChanged;
            else
                match.deletions.push_back({message.position, number});
        }
    }
    return match;
}

bool ListedIdsRenamed(const UidlReply& listed, const UidlReply& current)
{
    const QSet<QByteArray> now(current.ids.cbegin(), current.ids.cend());
    // Renamed only if no earlier id survives: listed {a, b} against current {c, d} is renamed,
    // against {a, x} is not. An empty earlier listing never counts as renamed.
    return !listed.ids.isEmpty()
        && std::none_of(listed.ids.cbegin(), listed.ids.cend(), [&now](const QByteArray& id) { return now.contains(id); });
}

void MatchGoneRowsByHeader(DeletionMatch& match, const std::vector<MarkedMessage>& marked,
                           const QHash<QString, int>& listedKeys, const UidlReply& listed, const UidlReply& current,
                           const ListReply& currentSizes, const QHash<qint32, QString>& currentKeys,
                           bool headersComplete)
{
    // While any id survives, a gone id means the message is gone.
    if (!ListedIdsRenamed(listed, current))
        return; // stable ids: a row whose id is gone is gone
    QHash<QString, int> timesOnServer;
    QHash<QString, qint32> numberOf;
    for (auto it = currentKeys.cbegin(); it != currentKeys.cend(); ++it) {
        // Messages without a header key are never counted, so nothing can match on an empty key.
        if (it.value().isEmpty())
            continue;
        ++timesOnServer[it.value()];
        numberOf.insert(it.value(), it.key());
    }
    // Numbers already claimed by an id match, so no server message is deleted for two rows.
    QSet<qint32> taken;
    for (const DeletionMatch::Deletion& deletion : match.deletions)
        taken.insert(deletion.number);

    std::vector<int> stillGone;
    for (const int index : match.goneRows) {
        const QString& key = marked.at(index).headerKey;
        if (key.isEmpty()) {
            stillGone.push_back(index);
            continue;
        }
        // Without all headers read, the row leaves the gone count and is reported as unread
        // instead.
        if (!headersComplete) {
            ++match.headersUnread;
            continue;
        }
        if (timesOnServer.value(key) == 0) {
            stillGone.push_back(index);
            continue;
        }
        const qint32 number = numberOf.value(key);
        // The key must be unique both in the earlier listing and on the server, its number
        // unclaimed, and its LIST size equal to the row's.
        if (listedKeys.value(key) != 1 || timesOnServer.value(key) != 1 || taken.contains(number)
            || currentSizes.sizes.value(number, -1) != marked.at(index).identity.size) {
            ++match.headerAmbiguous;
            continue;
        }
        match.deletions.push_back({marked.at(index).position, number, true});
        taken.insert(number);
        ++match.foundByHeader;
    }
    // Rows moved to headersUnread, headerAmbiguous or the deletions leave the gone count, so every
    // marked row stays counted exactly once.
    match.gone = int(stillGone.size());
    match.goneRows = std::move(stillGone);
    // Deleted in the order of the rows, as those found by id are.
    std::sort(match.deletions.begin(), match.deletions.end(),
              [](const DeletionMatch::Deletion& a, const DeletionMatch::Deletion& b) { return a.position < b.position; });
}

// Each header match is kept only when the two TOP texts, read without status line and X-UIDL,
// agree. A missing text counts as unread, a different one as textDiffers, and foundByHeader drops
// by one in both cases.
void ConfirmFoundByHeader(DeletionMatch& match, const QHash<int, QString>& listedTexts,
                          const QHash<qint32, QString>& currentTexts)
{
    std::vector<DeletionMatch::Deletion> confirmed;
    for (const DeletionMatch::Deletion& deletion : match.deletions) {
        if (!deletion.byHeader) {
            confirmed.push_back(deletion);
            continue;
        }
        const auto now = currentTexts.constFind(deletion.number);
        const auto then = listedTexts.constFind(deletion.position);
        if (now == currentTexts.cend() || then == listedTexts.cend())
            ++match.headersUnread;
        else if (ReadAsListed(*now) != ReadAsListed(*then))
            ++match.textDiffers;
        else {
            confirmed.push_back(deletion);
            continue;
        }
        --match.foundByHeader;
    }
    match.deletions = std::move(confirmed);
}

QString DescribeDeletionMatch(const DeletionMatch& match)
{
    const int deleted = int(match.deletions.size());
    const int leftAlone = match.ambiguous + match.sizeChanged + match.withoutId + match.doubtfulLists
        + match.headerAmbiguous + match.headersUnread + match.textDiffers;
    // Every marked row ends in exactly one of deletions, gone or the left-alone counters. With 3
    // deleted, 1 gone and 1 sizeChanged, the report speaks of 5 marked.
    const int marked = deleted + match.gone + leftAlone;
    // All rows deleted by their id: the empty string, so there is nothing to report.
    if (deleted == marked && match.foundByHeader == 0)
        return {};
    QString text = DeletionReport::tr("Von %1 markierten Nachrichten wurden %2 gelöscht.").arg(marked).arg(deleted);
    if (match.foundByHeader > 0) {
        // Drops the sentence's final full stop so that the breakdown can follow after a colon.
        text.chop(1);
        text += DeletionReport::tr(": %1 anhand ihrer Kennung (UIDL), %2 anhand ihrer Kopfzeilen (Message-ID, "
                                   "Absender, Datum und Betreff gleich).")
                    .arg(deleted - match.foundByHeader)
                    .arg(match.foundByHeader);
    }
    // A message whose id is gone but whose header is still there: the server
    // named other ids than in the listing, and a row whose id is gone may
    // still be there, unrecognised.
    const bool idsChanged = match.foundByHeader > 0 || match.headerAmbiguous > 0 || match.textDiffers > 0;
    if (idsChanged)
        text += DeletionReport::tr(
            "\n\nDer Server hat die Kennungen (UIDL) seiner Nachrichten seit dem Einlesen geändert.");
    if (idsChanged || match.headersUnread > 0) {
        // With renamed ids or unread headers, a gone row was looked for by both id and header, and
        // the wording says so.
        if (match.gone > 0)
            text += QStringLiteral("\n\n")
                + Count(match.gone,
                        DeletionReport::tr("markierte Nachricht ließ sich weder an ihrer Kennung noch an ihren "
                                           "Kopfzeilen wiederfinden; sie wurde nicht angetastet."),
                        DeletionReport::tr("markierte Nachrichten ließen sich weder an ihrer Kennung noch an ihren "
                                           "Kopfzeilen wiederfinden; sie wurden nicht angetastet."));
    } else if (match.gone > 0) {
        text += QStringLiteral("\n\n")
            + Count(match.gone, DeletionReport::tr("markierte Nachricht war schon nicht mehr auf dem Server."),
                    DeletionReport::tr("markierte Nachrichten waren schon nicht mehr auf dem Server."));
    }
    // One summary sentence, then one reason line for each counter that is not zero.
    if (leftAlone > 0) {
        text += QStringLiteral("\n\n")
            + Count(leftAlone,
                    DeletionReport::tr("markierte Nachricht wurde nicht angetastet, weil sie sich nicht sicher "
                                       "wiederfinden ließ:"),
                    DeletionReport::tr("markierte Nachrichten wurden nicht angetastet, weil sie sich nicht sicher "
                                       "wiederfinden ließen:"));
        if (match.ambiguous > 0)
            text += Reason(match.ambiguous, DeletionReport::tr("mit einer Kennung (UIDL), die mehrfach vorkommt"));
        if (match.sizeChanged > 0)
            text += Reason(match.sizeChanged, DeletionReport::tr("mit einer anderen Größe als in der Liste"));
        if (match.withoutId > 0)
            text += Reason(match.withoutId, DeletionReport::tr("ohne Kennung (UIDL) vom Server"));
        if (match.headerAmbiguous > 0)
            text += Reason(match.headerAmbiguous,
                           DeletionReport::tr("mit Kopfzeilen (Message-ID, Absender, Datum, Betreff), die mehrfach "
                                              "vorkommen"));
        if (match.textDiffers > 0)
            text += Reason(match.textDiffers,
                           DeletionReport::tr("mit denselben Kopfzeilen (Message-ID, Absender, Datum, Betreff) auf "
                                              "dem Server, aber einem anderen Text als in der Liste"));
        if (match.headersUnread > 0)
            text += Reason(match.headersUnread,
                           DeletionReport::tr("ohne ihre Kennung auf dem Server, und die Kopfzeilen ließen sich nicht "
                                              "lesen (TOP)"));
        if (match.doubtfulLists > 0)
            text += Reason(match.doubtfulLists,
                           DeletionReport::tr("wegen fehlerhafter oder widersprüchlicher Listen des Servers (UIDL, "
                                              "LIST)"));
        text += DeletionReport::tr("\n\nSie stehen nach dem neuen Einlesen wieder in der Liste.");
    }
    return text;
}
