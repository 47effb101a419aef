/*
 * Marks rows of a MessageTable by sender, sender domain, subject, block and trust lists or a
 * combined condition, and checks the text of sender list entries. Every marking function here only
 * sets marks, never clears one, and returns how many rows matched; rows are addressed by 1-based
 * position up to NumberOfRows(). Block and trust lookups go through SetHolds, which matches an
 * address or its domain. An optional ListedRows filter limits marking to the rows it accepts; an
 * empty filter accepts all.
 */
#include "MarkingRules.h"

#include "messages/MessageTable.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

namespace {

template <typename Key>
int MarkRowsLike(MessageTable& table, int position, Key key)
{
    // The key of the chosen row; an out-of-range position yields an empty key and so marks
    // nothing.
    const auto wanted = key(position);
    if (wanted.isEmpty())
        return 0;
    int matching = 0;
    for (int row = 1; row <= table.NumberOfRows(); ++row) {
        // Rows already marked count as well, so the result is the number of matching rows, not the
        // number of new marks.
        if (key(row).compare(wanted, Qt::CaseInsensitive) == 0) {
            table.SetMarked(row, true);
            ++matching;
        }
    }
    return matching;
}

bool IsDomain(const QString& text)
{
    // At least one dot, with a non-empty last label free of blanks, "@" and dots: "example.org"
    // matches, while "localhost" and "example." do not.
    static const QRegularExpression domain(QStringLiteral(R"(^[^\s@]+\.[^\s@.]+$)"));
    return domain.match(text).hasMatch();
}

// Characters that show nothing or change how the text around them shows:
// controls, the marks and embeddings that turn the writing direction, zero
// widths, line and paragraph separators, and halves of broken pairs.
bool HasHiddenCharacter(const QString& text)
{
    // Lone surrogate halves make the text invalid UTF-16 and are refused before the characters are
    // examined.
    if (!text.isValidUtf16())
        return true;
    for (const char32_t character : text.toUcs4()) {
        // Other_Format holds the direction marks and embeddings and the zero-width characters;
        // Other_Control holds tabs, line feeds and the other control codes.
        switch (QChar::category(character)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
        }
    }
    return false;
}

// True when the set holds the address itself or its domain.
bool SetHolds(const QSet<QString>& entries, const QString& address)
{
    const QString sender = address.trimmed().toLower();
    if (sender.isEmpty())
        return false;
    const QString domain = SenderDomain(sender);
    return entries.contains(sender) || (!domain.isEmpty() && entries.contains(domain));
}

} // namespace

QString SenderDomain(const QString& address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? QString() : address.mid(at + 1).toLower();
}

QString SubjectWithoutPrefixes(const QString& subject)
{
    static const QRegularExpression prefix(QStringLiteral(R"(^\s*(re|aw|fwd|wg)\s*:\s*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString text = subject;
    // Matches again after each removal, so "Re: AW:fwd : Hello" loses all three prefixes and gives
    // "Hello".
    for (auto match = prefix.match(text); match.hasMatch(); match = prefix.match(text))
        text.remove(0, match.capturedLength());
    return text.trimmed();
}

int MarkSameSender(MessageTable& table, int position)
{
    // Compares the From cell exactly as it is shown, display name included.
    return MarkRowsLike(table, position, [&table](int row) { return table.HeaderCell(row, MessageTable::FromColumn); });
}

int MarkSameDomain(MessageTable& table, int position)
{
    return MarkRowsLike(table, position,
                        [&table](int row) { return SenderDomain(table.SubItem(row, MessageTable::FromColumn)); });
}

int MarkSameSubject(MessageTable& table, int position)
{
    return MarkRowsLike(table, position, [&table](int row) {
        return SubjectWithoutPrefixes(table.SubItem(row, MessageTable::SubjectColumn));
    });
}

SenderListEntryCheck CheckSenderListEntry(const QString& text)
{
    // The length first: a huge text is refused before any other work on it.
    const QString entry = text.trimmed();
    if (entry.size() > MaximumSenderListEntryLength)
        return {{}, SenderListEntryFault::TooLong};
    if (HasHiddenCharacter(entry))
        return {{}, SenderListEntryFault::HiddenCharacter};
    const QString lower = entry.toLower();
    // An address needs exactly one "@" that does not come first, and a domain after it:
    // "@example.org" is no address, and IsDomain refuses it as a domain because of its "@".
    const bool address = lower.count(QLatin1Char('@')) == 1 && !lower.startsWith(QLatin1Char('@'))
        && IsDomain(SenderDomain(lower));
    // Commas and semicolons part the entries in the settings file.
    if (lower.contains(QLatin1Char(' ')) || lower.contains(QLatin1Char(',')) || lower.contains(QLatin1Char(';'))
        || !(address || IsDomain(lower)))
        return {{}, SenderListEntryFault::NotAddressOrDomain};
    // The entry is returned in lower case, so lookups in SetHolds can compare it against lowered
    // senders.
    return {lower, SenderListEntryFault::None};
}

QString SenderListEntry(const QString& text)
{
    return CheckSenderListEntry(text).entry;
}

bool IsTrustedSender(const SenderLists& lists, const QString& sender)
{
    // The trust list is put into a set on each call; a caller checking many senders pays that cost
    // every time.
    return SetHolds(QSet<QString>(lists.trusted.begin(), lists.trusted.end()), sender);
}

int MarkBlockedSenders(MessageTable& table, const SenderLists& lists, const ListedRows& listed)
{
    // With no blocked entries no row can match, so the table is not walked.
    if (lists.blocked.isEmpty())
        return 0;
    // Looked up once per row, so hashed: a long list costs no more per row.
    const QSet<QString> blocked(lists.blocked.begin(), lists.blocked.end());
    const QSet<QString> trusted(lists.trusted.begin(), lists.trusted.end());
    int marked = 0;
    for (int row = 1; row <= table.NumberOfRows(); ++row) {
        // An empty ListedRows function counts as accepting every row.
        if (listed && !listed(row))
            continue;
        const QString sender = table.SubItem(row, MessageTable::FromColumn);
        // Trust wins over a block: an address on the block list stays unmarked when its domain is
        // trusted, and the other way round.
        if (SetHolds(blocked, sender) && !SetHolds(trusted, sender)) {
            table.SetMarked(row, true);
            ++marked;
        }
    }
    return marked;
}

bool MarkingCondition::IsEmpty() const
{
    // providerSaysSpam is false by default, so a default-built condition is empty and matches
    // nothing.
    return fromContains.isEmpty() && toContains.isEmpty() && subjectContains.isEmpty() && !minimumKilobytes
        && !receivedBefore && !minimumSpamScore && !providerSaysSpam;
}

bool Matches(const MessageTable& table, int position, const MarkingCondition& condition)
{
    if (condition.IsEmpty())
        return false;
    const auto contains = [&](int column, const QString& part) {
        // An empty part is no condition and passes every row.
        return part.isEmpty() || table.HeaderCell(position, column).contains(part, Qt::CaseInsensitive);
    };
    if (!contains(MessageTable::FromColumn, condition.fromContains)
        || !contains(MessageTable::ToColumn, condition.toContains)
        || !contains(MessageTable::SubjectColumn, condition.subjectContains))
        return false;
    // For example, 50 kilobytes require a listed size of at least 51200 bytes.
    if (condition.minimumKilobytes && table.Identity(position).size < *condition.minimumKilobytes * 1024)
        return false;
    if (condition.receivedBefore) {
        const auto moment = table.DateMoment(position);
        const qint64 dayStart = condition.receivedBefore->startOfDay().toSecsSinceEpoch();
        // A row whose Date cannot be read never counts as received before the day.
        if (!moment || *moment >= dayStart)
            return false;
    }
    const RowJudgement judgement = table.Judgement(position);
    // A row without a learned score is read as -1, so it fails any minimum of 0 or more.
    if (condition.minimumSpamScore && judgement.spamScore.value_or(-1) < *condition.minimumSpamScore)
        return false;
    return !condition.providerSaysSpam || judgement.providerSpam;
}

int CountMatching(const MessageTable& table, const MarkingCondition& condition)
{
    int matching = 0;
    // Counts over all rows; unlike MarkMatching it takes no ListedRows filter.
    for (int row = 1; row <= table.NumberOfRows(); ++row)
        matching += Matches(table, row, condition) ? 1 : 0;
    return matching;
}

int MarkMatching(MessageTable& table, const MarkingCondition& condition, const ListedRows& listed)
{
    int matching = 0;
    for (int row = 1; row <= table.NumberOfRows(); ++row) {
        if ((!listed || listed(row)) && Matches(table, row, condition)) {
            table.SetMarked(row, true);
            ++matching;
        }
    }
    return matching;
}

int MarkSpamScoresFrom(MessageTable& table, int minimumScore, const ListedRows& listed)
{
    MarkingCondition condition;
    // Only the score is set, so every other part of the condition passes.
    condition.minimumSpamScore = minimumScore;
    return MarkMatching(table, condition, listed);
}
