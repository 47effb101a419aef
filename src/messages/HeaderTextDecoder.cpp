#include <gmime/gmime.h> // before Qt: glib uses "signals" as a name, Qt as a keyword

#include "HeaderTextDecoder.h"

#include "messages/GMimeLibrary.h"

#include <QRegularExpression>

#include <cerrno>
#include <vector>

namespace {

// A hostile server could name a new charset in every message.
constexpr qsizetype MaxRememberedCharsets = 256;

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// RFC 2047 section 4.2: "_" is a blank, "=XX" a byte, anything else printable
// stands for itself.
std::optional<QByteArray> DecodeQ(QByteArrayView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '_') {
            bytes += ' ';
        } else if (c == '=') {
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            bytes += char(high * 16 + low);
            i += 2;
        } else if (c > ' ' && c < 0x7F) {
            bytes += c;
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

std::optional<QByteArray> DecodeB(QByteArrayView text)
{
    auto result = QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

} // namespace

// One encoded word of the text: where it stands, its charset (upper case,
// without a language suffix) and its bytes; `valid` once it is known to
// decode.
struct HeaderTextDecoder::Word {
    qsizetype start;
    qsizetype end;
    QByteArray charset;
    QByteArray bytes;
    bool valid;
    QString decoded; // on the first word of each group of one charset
};

HeaderTextDecoder::HeaderTextDecoder()
{
    InitialiseGMime();
}

std::optional<QByteArray> HeaderTextDecoder::IconvName(const QByteArray& charset)
{
    if (const auto known = iconvNames_.constFind(charset); known != iconvNames_.constEnd())
        return *known;
    std::optional<QByteArray> name;
    const char* iconvName = g_mime_charset_iconv_name(charset.constData());
    if (iconvName) {
        iconv_t converter = g_mime_iconv_open("UTF-8", iconvName);
        if (converter != iconv_t(-1)) {
            g_mime_iconv_close(converter);
            name = QByteArray(iconvName);
        }
    }
    if (iconvNames_.size() < MaxRememberedCharsets)
        iconvNames_.insert(charset, name);
    return name;
}

std::optional<QString> HeaderTextDecoder::Convert(const QByteArray& bytes, const QByteArray& charset)
{
    const auto name = IconvName(charset);
    if (!name)
        return std::nullopt;
    iconv_t converter = g_mime_iconv_open("UTF-8", name->constData());
    if (converter == iconv_t(-1))
        return std::nullopt;
    // A byte becomes at most four bytes of UTF-8; the final call ends a
    // stateful charset such as ISO-2022-JP.
    QByteArray utf8(bytes.size() * 4 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* out = utf8.data();
    size_t outLeft = size_t(utf8.size());
    bool ok = iconv(converter, &in, &inLeft, &out, &outLeft) != size_t(-1) && inLeft == 0
        && iconv(converter, nullptr, nullptr, &out, &outLeft) != size_t(-1);
    g_mime_iconv_close(converter);
    if (!ok)
        return std::nullopt; // a byte the charset does not allow, or a character cut off
    utf8.truncate(out - utf8.data());
    return QString::fromUtf8(utf8);
}

QString HeaderTextDecoder::Decode(const QString& text)
{
    if (!text.contains(QLatin1String("=?")))
        return text;
    static const QRegularExpression encodedWord(QStringLiteral(R"(=\?([^?\s]+)\?([BbQq])\?([^?\s]*)\?=)"));

    std::vector<Word> words;
    for (auto it = encodedWord.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        Word word {match.capturedStart(), match.capturedEnd(), {}, {}, false, {}};
        QByteArray charset = match.captured(1).toLatin1().toUpper();
        if (const qsizetype language = charset.indexOf('*'); language >= 0)
            charset.truncate(language); // RFC 2231
        const QByteArray payload = match.captured(3).toLatin1();
        const bool base64 = match.captured(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0;
        if (auto bytes = base64 ? DecodeB(payload) : DecodeQ(payload); bytes && !charset.isEmpty()) {
            word.charset = charset;
            word.bytes = std::move(*bytes);
            word.valid = true;
        }
        words.push_back(std::move(word));
    }

    const auto onlyWhitespaceBetween = [&](const Word& left, const Word& right) {
        for (qsizetype i = left.end; i < right.start; ++i) {
            if (!text.at(i).isSpace())
                return false;
        }
        return true;
    };

    // Adjacent words of one charset are converted together: a character may
    // be split between them. A group that does not convert stays as it came.
    for (size_t first = 0; first < words.size();) {
        size_t last = first;
        if (words[first].valid) {
            QByteArray bytes = words[first].bytes;
            while (last + 1 < words.size() && words[last + 1].valid && words[last + 1].charset == words[first].charset
                   && onlyWhitespaceBetween(words[last], words[last + 1])) {
                ++last;
                bytes += words[last].bytes;
            }
            if (auto decoded = Convert(bytes, words[first].charset)) {
                words[first].decoded = std::move(*decoded);
            } else {
                for (size_t i = first; i <= last; ++i)
                    words[i].valid = false;
            }
        }
        first = last + 1;
    }

    QString result;
    result.reserve(text.size());
    qsizetype position = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const Word& word = words[i];
        // Whitespace between two encoded words is not part of the text.
        const bool joined = i > 0 && word.valid && words[i - 1].valid && onlyWhitespaceBetween(words[i - 1], word);
        if (!joined)
            result += QStringView(text).mid(position, word.start - position);
        result += word.valid ? word.decoded : QStringView(text).mid(word.start, word.end - word.start).toString();
        position = word.end;
    }
    result += QStringView(text).mid(position);
    return result;
}
