#include "SpamTokens.h"

#include "messages/HeaderExtraction.h"
#include "messages/HeaderTextDecoder.h"
#include "messages/MarkingRules.h"
#include "util/CrLfLines.h"

#include <QCryptographicHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using L = QLatin1StringView;

// Longer words are encoded data, not language, and teach nothing.
constexpr int LongestWord = 30;
constexpr int ShortestWord = 2;
constexpr int LongestValue = 2 * LongestWord;

// What an ASCII character is to a word; every character of every body line
// is looked up here, so it is a table.
enum : quint8 { Outside = 0, Inside = 1, Edge = 2 };
constexpr std::array<quint8, 128> AsciiWordTable = [] {
    std::array<quint8, 128> table {};
    for (int c = '0'; c <= '9'; ++c)
        table[c] = Inside | Edge;
    for (int c = 'a'; c <= 'z'; ++c)
        table[c] = table[c - 32] = Inside | Edge;
    table['$'] = Inside | Edge;
    for (const char c : {'-', '_', '\'', '.', '@'})
        table[c] = Inside;
    return table;
}();

inline bool IsWordCharacter(QChar c)
{
    if (c.unicode() < 128)
        return AsciiWordTable[c.unicode()] & Inside;
    return c.isLetterOrNumber() || c == QChar(0x20AC);
}

inline bool IsWordEdge(QChar c)
{
    if (c.unicode() < 128)
        return AsciiWordTable[c.unicode()] & Edge;
    return c.isLetterOrNumber() || c == QChar(0x20AC);
}

// One character in lower case; the same rule for the text of a token and
// for its hash.
inline QChar Lower(QChar c)
{
    if (c.unicode() < 128)
        return (c.unicode() >= 'A' && c.unicode() <= 'Z') ? QChar(c.unicode() + 32) : c;
    return c.toLower();
}

// Calls `visit` with each word of `text`: runs of letters, digits and the
// few characters that belong inside words ("e-mail", "$50",
// "example.org"), without punctuation at their ends; not yet in lower case.
template <typename Visit>
void ForEachWord(QStringView text, Visit&& visit)
{
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && !IsWordCharacter(text[i]))
            ++i;
        qsizetype end = i;
        while (end < text.size() && IsWordCharacter(text[end]))
            ++end;
        QStringView word = text.mid(i, end - i);
        while (!word.isEmpty() && !IsWordEdge(word.front()))
            word = word.sliced(1);
        while (!word.isEmpty() && !IsWordEdge(word.back()))
            word.chop(1);
        if (word.size() >= ShortestWord && word.size() <= LongestWord)
            visit(word);
        i = end;
    }
}

// Host names in a Received field: words with a dot and a letter, such as
// "mail.sender.example"; addresses and dates are left out.
template <typename Visit>
void ForEachReceivedHost(const QString& value, Visit&& visit)
{
    ForEachWord(value, [&](QStringView word) {
        const bool hasLetter = std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
        if (hasLetter && word.contains(QLatin1Char('.')) && !word.contains(QLatin1Char('@')))
            visit(L("received:"), word);
    });
}

// Hands every token of the message to `collector`, in the order found,
// perhaps more than once, not yet in lower case: header tokens as
// Token(prefix, text), each body line whole as BodyLine(line), to be cut
// into words as ForEachWord cuts them. From and Subject are decoded unless
// `decoded` has them already.
template <typename Collector>
void CollectTokens(QStringView topReply, HeaderTextDecoder& decoder, const DecodedHeader* decoded,
                   Collector& collector)
{
    const auto words = [&](L prefix, QStringView text) {
        ForEachWord(text, [&](QStringView word) { collector.Token(prefix, word); });
    };
    const auto value = [&](L prefix, const QString& text) {
        const QString simplified = text.simplified();
        if (!simplified.isEmpty() && simplified.size() <= LongestValue)
            collector.Token(prefix, QStringView(simplified));
    };
    ForEachHeaderField(topReply, [&](const QString& field) {
        if (auto from = HeaderValue(field, L("from"))) {
            const QString address = decoded ? decoded->sender : ExtractAddress(decoder.Decode(*from));
            value(L("from:"), address);
            value(L("domain:"), SenderDomain(address));
        } else if (auto subject = HeaderValue(field, L("subject"))) {
            words(L("subject:"), decoded ? decoded->subject : decoder.Decode(*subject));
        } else if (auto received = HeaderValue(field, L("received"))) {
            ForEachReceivedHost(*received, [&](L prefix, QStringView host) { collector.Token(prefix, host); });
        } else if (auto replyTo = HeaderValue(field, L("reply-to"))) {
            value(L("replyto:"), SenderDomain(ExtractAddress(decoder.Decode(*replyTo))));
        } else if (auto type = HeaderValue(field, L("content-type"))) {
            // The media type and its parameters, but not a boundary: it is
            // new in every message.
            for (const QString& part : type->split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                if (!part.trimmed().startsWith(QLatin1String("boundary"), Qt::CaseInsensitive))
                    value(L("type:"), QString(part).remove(QLatin1Char('"')));
            }
        } else if (auto mailer = HeaderValue(field, L("x-mailer"))) {
            words(L("mailer:"), *mailer);
        } else if (auto list = HeaderValue(field, L("list-id"))) {
            const qsizetype open = list->lastIndexOf(QLatin1Char('<'));
            value(L("list:"), open < 0 ? *list : list->mid(open + 1).remove(QLatin1Char('>')));
        }
    });

    // The body: every line after the first empty one, up to the terminator.
    bool inBody = false;
    ForEachCrLfLine(topReply, [&](QStringView line) {
        if (!inBody) {
            inBody = line.isEmpty();
            return;
        }
        if (line != QLatin1String("."))
            collector.BodyLine(line);
    });
}

// FNV-1a over the UTF-16 code units, 64 bits.
constexpr quint64 HashStart = 14695981039346656037ULL;
inline quint64 HashOn(quint64 hash, QChar c)
{
    return (hash ^ c.unicode()) * 1099511628211ULL;
}

class TextCollector
{
public:
    void Token(L prefix, QStringView text)
    {
        token_.resize(prefix.size() + text.size());
        QChar* out = token_.data();
        for (const QChar c : prefix)
            *out++ = c;
        for (const QChar c : text)
            *out++ = Lower(c);
        if (!seen_.contains(token_)) {
            seen_.insert(token_);
            tokens_.append(token_);
        }
    }
    void BodyLine(QStringView line)
    {
        ForEachWord(line, [this](QStringView word) { Token(L(), word); });
    }
    QStringList Take() { return std::move(tokens_); }

private:
    QSet<QString> seen_;
    QStringList tokens_;
    QString token_;
};

class HashCollector
{
public:
    HashCollector() { hashes_.reserve(512); }
    void Token(L prefix, QStringView text)
    {
        quint64 hash = HashStart;
        for (const QChar c : prefix)
            hash = HashOn(hash, c);
        for (const QChar c : text)
            hash = HashOn(hash, Lower(c));
        hashes_.push_back(hash);
    }
    // The words of ForEachWord in one pass: a word's hash is the hash up to
    // its last edge character.
    void BodyLine(QStringView line)
    {
        const qsizetype size = line.size();
        qsizetype i = 0;
        while (i < size) {
            while (i < size && !IsWordCharacter(line[i]))
                ++i;
            while (i < size && IsWordCharacter(line[i]) && !IsWordEdge(line[i]))
                ++i; // punctuation at the word's start
            const qsizetype first = i;
            qsizetype lastEdge = -1;
            quint64 hash = HashStart;
            quint64 hashAtEdge = HashStart;
            for (; i < size && IsWordCharacter(line[i]); ++i) {
                hash = HashOn(hash, Lower(line[i]));
                if (IsWordEdge(line[i])) {
                    lastEdge = i;
                    hashAtEdge = hash;
                }
            }
            const qsizetype length = lastEdge - first + 1;
            if (lastEdge >= 0 && length >= ShortestWord && length <= LongestWord)
                hashes_.push_back(hashAtEdge);
        }
    }
    QList<quint64> Take()
    {
        std::sort(hashes_.begin(), hashes_.end());
        hashes_.erase(std::unique(hashes_.begin(), hashes_.end()), hashes_.end());
        return QList<quint64>(hashes_.begin(), hashes_.end());
    }

private:
    std::vector<quint64> hashes_;
};

} // namespace

QStringList MessageTokens(QStringView topReply, HeaderTextDecoder& decoder)
{
    TextCollector collector;
    CollectTokens(topReply, decoder, nullptr, collector);
    return collector.Take();
}

QList<quint64> MessageTokenHashes(QStringView topReply, HeaderTextDecoder& decoder, const DecodedHeader* decoded)
{
    HashCollector collector;
    CollectTokens(topReply, decoder, decoded, collector);
    return collector.Take();
}

quint64 TokenHash(QStringView token)
{
    quint64 hash = HashStart;
    for (const QChar c : token)
        hash = HashOn(hash, c);
    return hash;
}

QByteArray LearningKey(QStringView topReply)
{
    // Without the status line: servers word it differently each time.
    const qsizetype statusEnd = topReply.indexOf(u"\r\n");
    const qsizetype headerEnd = topReply.indexOf(u"\r\n\r\n");
    const qsizetype start = statusEnd < 0 ? 0 : statusEnd + 2;
    const qsizetype end = headerEnd < 0 ? topReply.size() : headerEnd + 2;
    const QByteArray header = topReply.mid(start, std::max<qsizetype>(end - start, 0)).toUtf8();
    return QCryptographicHash::hash(header, QCryptographicHash::Sha256).toBase64();
}
