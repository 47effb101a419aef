#pragma once

#include <functional>

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class MessageTable;

// Marking by rule. Rules only mark: nothing is deleted without the user's own
// "Markierte Mails löschen" and its question. Texts are compared as the
// table shows them (decoded), without regard to case.

// The part after the last "@" of an address, in lower case; empty without one.
QString SenderDomain(const QString& address);
// The subject without leading "Re:", "AW:", "Fwd:", "WG:" (any case, any
// number of them) and the blanks around.
QString SubjectWithoutPrefixes(const QString& subject);

// Every row like the one at `position`, marked; returns how many rows match
// (the row itself included), 0 when the row has no such value.
int MarkSameSender(MessageTable& table, int position);
int MarkSameDomain(MessageTable& table, int position);
int MarkSameSubject(MessageTable& table, int position);

// Addresses ("name@example.org") and domains ("example.org"), in lower case.
struct SenderLists {
    QStringList blocked;
    QStringList trusted;
};
// What the user typed (or a line in the settings file) as a list entry: an
// address or a domain, trimmed and in lower case. Control characters and
// invisible ones such as those that turn the writing direction are refused,
// as is anything longer than any address can be.
constexpr int MaximumSenderListEntryLength = 320;
enum class SenderListEntryFault { None, NotAddressOrDomain, HiddenCharacter, TooLong };
struct SenderListEntryCheck {
    QString entry; // empty unless fault is None
    SenderListEntryFault fault = SenderListEntryFault::None;
};
SenderListEntryCheck CheckSenderListEntry(const QString& text);
// The entry, or empty when the text is none.
QString SenderListEntry(const QString& text);
// True when the trust list holds the sender's address or its domain.
bool IsTrustedSender(const SenderLists& lists, const QString& sender);
// Marks every row whose sender is on the block list and not on the trust
// list (which always wins); returns how many rows it marked.
// `listed`: the rows the last listing brought (all when empty); rows of
// accounts not read anew keep the marks the user left.
using ListedRows = std::function<bool(int position)>;
int MarkBlockedSenders(MessageTable& table, const SenderLists& lists, const ListedRows& listed = {});

// "Markieren nach Bedingung": every condition given must hold; with none
// given nothing matches.
struct MarkingCondition {
    QString fromContains;
    QString toContains;
    QString subjectContains;
    std::optional<qint64> minimumKilobytes; // size at least this many times 1024 bytes
    std::optional<QDate> receivedBefore;    // a readable date before this day began (local time)
    std::optional<int> minimumSpamScore;    // a learned score at least this (rows without one do not match)
    bool providerSaysSpam = false;          // the provider's trusted verdict is spam
    bool IsEmpty() const;
};
bool Matches(const MessageTable& table, int position, const MarkingCondition& condition);
int CountMatching(const MessageTable& table, const MarkingCondition& condition);
// Adds the matching rows to the marks; returns how many rows match.
int MarkMatching(MessageTable& table, const MarkingCondition& condition, const ListedRows& listed = {});

// After a listing, when the user asked for it: every row whose learned score
// is at least `minimumScore`, marked; returns how many rows match.
int MarkSpamScoresFrom(MessageTable& table, int minimumScore, const ListedRows& listed = {});
