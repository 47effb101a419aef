#include "SpamTokens.h"

#include "messages/HeaderExtraction.h"
#include "messages/HeaderTextDecoder.h"
#include "messages/MarkingRules.h"
#include "util/CrLfLines.h"
#include "util/WireText.h"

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

// The tokens of one message end after this many, counted as found (with
// repeats), header first. A listing's TOP n 25 gives a few hundred; the
// score rests on the few dozen strongest of them. A reply of megabytes
// gave hundreds of thousands, took seconds to learn and tens of megabytes
// of database, and taught nothing the first thousands do not. Learning,
// scoring and the preview stop at the same token.
constexpr qsizetype MostTokens = 2000;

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

// What a UTF-16 code unit is to a word (Outside, Inside or Inside | Edge)
// and its lower case, for ASCII in one look-up: the hashing of body lines
// asks this of every character.
struct CharacterClass {
    quint8 kind;
    char16_t lower;
};
constexpr std::array<CharacterClass, 128> AsciiClassTable = [] {
    std::array<CharacterClass, 128> table {};
    for (char16_t c = 0; c < 128; ++c)
        table[c] = {AsciiWordTable[c], (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c};
    return table;
}();

inline CharacterClass Classify(QChar c)
{
    if (c.unicode() < 128)
        return AsciiClassTable[c.unicode()];
    if (IsWordCharacter(c))
        return {Inside | Edge, c.toLower().unicode()};
    return {Outside, c.unicode()};
}

// Only bytes of lines that are ASCII throughout come here.
inline CharacterClass Classify(char c)
{
    return AsciiClassTable[static_cast<unsigned char>(c)];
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

// Whether an unfolded field has this name, as HeaderValue reads it.
bool IsField(QStringView field, L name)
{
    return field.size() >= name.size() + 2 && field.at(name.size()) == QLatin1Char(':')
        && field.at(name.size() + 1) == QLatin1Char(' ') && field.first(name.size()).compare(name, Qt::CaseInsensitive) == 0;
}

// Hands every header token to `collector` as Token(prefix, text), in the
// order found, perhaps more than once, not yet in lower case. From and
// Subject are decoded unless `decoded` has them already.
template <typename Collector>
void CollectHeaderTokens(QStringView topReply, HeaderTextDecoder& decoder, const DecodedHeader* decoded,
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
    // The sender and the subject are those the table shows, the last field
    // of each name: the cells decoded for the table serve as they are, and a
    // second From changes nothing either way.
    int fromFields = 0;
    int subjectFields = 0;
    ForEachHeaderField(topReply, [&](QStringView field) {
        fromFields += IsField(field, L("from"));
        subjectFields += IsField(field, L("subject"));
    });
    ForEachHeaderField(topReply, [&](QStringView field) {
        if (IsField(field, L("from"))) {
            if (--fromFields > 0)
                return;
            const QString address = decoded ? decoded->sender : ExtractAddress(decoder.Decode(*HeaderValue(field, L("from"))));
            value(L("from:"), address);
            value(L("domain:"), SenderDomain(address));
        } else if (IsField(field, L("subject"))) {
            if (--subjectFields > 0)
                return;
            words(L("subject:"), decoded ? decoded->subject : decoder.Decode(*HeaderValue(field, L("subject"))));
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
}

// Hands every line of the body (the lines after the first empty one, up to
// the terminator) to `collector` as BodyLine(line), to be cut into words as
// ForEachWord cuts them. `reply` is the text or the bytes that came.
inline bool IsEmptyLine(QStringView line)
{
    return line.isEmpty();
}

// A byte order mark alone is an empty line: decoded, it is.
inline bool IsEmptyLine(QByteArrayView line)
{
    return line.isEmpty() || line == "\xEF\xBB\xBF";
}

template <typename View, typename Collector>
void CollectBodyLines(View reply, Collector& collector)
{
    bool inBody = false;
    ForEachCrLfLine(reply, [&](View line) {
        if (!inBody) {
            inBody = IsEmptyLine(line);
            return;
        }
        if (!collector.Full() && !(line.size() == 1 && line.front() == '.'))
            collector.BodyLine(line);
    });
}

template <typename Collector>
void CollectTokens(QStringView topReply, HeaderTextDecoder& decoder, const DecodedHeader* decoded,
                   Collector& collector)
{
    CollectHeaderTokens(topReply, decoder, decoded, collector);
    CollectBodyLines(topReply, collector);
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
    bool Full() const { return found_ >= MostTokens; }
    void Token(L prefix, QStringView text)
    {
        if (Full())
            return;
        ++found_;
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
    qsizetype found_ = 0;
};

class HashCollector
{
public:
    HashCollector() { hashes_.reserve(512); }
    // Every token found is in `hashes_` until Take: its size counts them.
    bool Full() const { return qsizetype(hashes_.size()) >= MostTokens; }
    void Token(L prefix, QStringView text)
    {
        if (Full())
            return;
        quint64 hash = HashStart;
        for (const QChar c : prefix)
            hash = HashOn(hash, c);
        for (const QChar c : text)
            hash = HashOn(hash, Lower(c));
        hashes_.push_back(hash);
    }
    void BodyLine(QStringView line) { HashWords(line.data(), line.size()); }
    // A line as it came: ASCII throughout is hashed as it is, a line with
    // other bytes is decoded first, as DecodeWireText decodes its reply.
    void BodyLine(QByteArrayView line)
    {
        if (IsAscii(line)) {
            HashWords(line.data(), line.size());
        } else {
            const QString text = DecodeWireText(line);
            HashWords(text.data(), text.size());
        }
    }
    QList<quint64> Take()
    {
        std::sort(hashes_.begin(), hashes_.end());
        hashes_.erase(std::unique(hashes_.begin(), hashes_.end()), hashes_.end());
        return QList<quint64>(hashes_.begin(), hashes_.end());
    }

private:
    // The words of ForEachWord in one pass over UTF-16 code units or ASCII
    // bytes: a word's hash is the hash up to its last edge character.
    template <typename Char>
    void HashWords(const Char* line, qsizetype size)
    {
        qsizetype i = 0;
        while (i < size && !Full()) {
            while (i < size && !(Classify(line[i]).kind & Inside))
                ++i;
            while (i < size && Classify(line[i]).kind == Inside)
                ++i; // punctuation at the word's start
            const qsizetype first = i;
            qsizetype lastEdge = -1;
            quint64 hash = HashStart;
            quint64 hashAtEdge = HashStart;
            for (; i < size; ++i) {
                const CharacterClass c = Classify(line[i]);
                if (!(c.kind & Inside))
                    break;
                hash = HashOn(hash, c.lower);
                if (c.kind & Edge) {
                    lastEdge = i;
                    hashAtEdge = hash;
                }
            }
            const qsizetype length = lastEdge - first + 1;
            if (lastEdge >= 0 && length >= ShortestWord && length <= LongestWord)
                hashes_.push_back(hashAtEdge);
        }
    }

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

QList<quint64> MessageTokenHashes(QByteArrayView topReply, HeaderTextDecoder& decoder, const DecodedHeader* decoded)
{
    HashCollector collector;
    CollectHeaderTokens(DecodeWireText(HeaderSection(topReply)), decoder, decoded, collector);
    CollectBodyLines(topReply, collector);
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
