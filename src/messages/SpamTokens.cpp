#include "SpamTokens.h"

#include "messages/HeaderExtraction.h"
#include "messages/HeaderTextDecoder.h"
#include "messages/MarkingRules.h"
#include "util/CrLfLines.h"

#include <QCryptographicHash>
#include <QSet>

namespace {

// Longer words are encoded data, not language, and teach nothing.
constexpr int LongestWord = 30;
constexpr int ShortestWord = 2;

bool IsWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('\'')
        || c == QLatin1Char('$') || c == QChar(0x20AC) || c == QLatin1Char('.') || c == QLatin1Char('@');
}

bool IsWordEdge(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('$') || c == QChar(0x20AC);
}

// Calls `visit` with each word of `text`: runs of letters, digits and the
// few characters that belong inside words ("e-mail", "50%"-free "$50",
// "example.org"), without punctuation at their ends, in lower case.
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
            visit(word.toString().toLower());
        i = end;
    }
}

class TokenCollector
{
public:
    void Add(const QString& token)
    {
        if (!seen_.contains(token)) {
            seen_.insert(token);
            tokens_.append(token);
        }
    }
    void AddWords(QLatin1StringView prefix, QStringView text)
    {
        ForEachWord(text, [&](const QString& word) { Add(prefix + word); });
    }
    void AddValue(QLatin1StringView prefix, const QString& value)
    {
        const QString simplified = value.simplified().toLower();
        if (!simplified.isEmpty() && simplified.size() <= 2 * LongestWord)
            Add(prefix + simplified);
    }
    QStringList Take() { return std::move(tokens_); }

private:
    QSet<QString> seen_;
    QStringList tokens_;
};

// Host names in a Received field: words with a dot and a letter, such as
// "mail.sender.example"; addresses and dates are left out.
void AddReceivedHosts(TokenCollector& tokens, const QString& value)
{
    ForEachWord(value, [&](const QString& word) {
        const bool hasLetter = std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
        if (hasLetter && word.contains(QLatin1Char('.')) && !word.contains(QLatin1Char('@')))
            tokens.Add(QStringLiteral("received:") + word);
    });
}

void AddHeaderField(TokenCollector& tokens, const QString& field, HeaderTextDecoder& decoder)
{
    using L = QLatin1StringView;
    if (auto from = HeaderValue(field, L("from"))) {
        const QString address = ExtractAddress(decoder.Decode(*from)).toLower();
        tokens.AddValue(L("from:"), address);
        tokens.AddValue(L("domain:"), SenderDomain(address));
    } else if (auto subject = HeaderValue(field, L("subject"))) {
        tokens.AddWords(L("subject:"), decoder.Decode(*subject));
    } else if (auto received = HeaderValue(field, L("received"))) {
        AddReceivedHosts(tokens, *received);
    } else if (auto replyTo = HeaderValue(field, L("reply-to"))) {
        tokens.AddValue(L("replyto:"), SenderDomain(ExtractAddress(decoder.Decode(*replyTo))));
    } else if (auto type = HeaderValue(field, L("content-type"))) {
        // The media type and its parameters, but not a boundary: it is new
        // in every message.
        for (const QString& part : type->split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!part.trimmed().startsWith(QLatin1String("boundary"), Qt::CaseInsensitive))
                tokens.AddValue(L("type:"), QString(part).remove(QLatin1Char('"')));
        }
    } else if (auto mailer = HeaderValue(field, L("x-mailer"))) {
        tokens.AddWords(L("mailer:"), *mailer);
    } else if (auto list = HeaderValue(field, L("list-id"))) {
        const qsizetype open = list->lastIndexOf(QLatin1Char('<'));
        tokens.AddValue(L("list:"), open < 0 ? *list : list->mid(open + 1).remove(QLatin1Char('>')));
    }
}

} // namespace

QStringList MessageTokens(QStringView topReply, HeaderTextDecoder& decoder)
{
    TokenCollector tokens;
    ForEachHeaderField(topReply, [&](const QString& field) { AddHeaderField(tokens, field, decoder); });

    // The body: every line after the first empty one, up to the terminator.
    bool inBody = false;
    ForEachCrLfLine(topReply, [&](QStringView line) {
        if (!inBody) {
            inBody = line.isEmpty();
            return;
        }
        if (line != QLatin1String("."))
            tokens.AddWords(QLatin1StringView(), line);
    });
    return tokens.Take();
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
