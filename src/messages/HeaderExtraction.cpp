#include "HeaderExtraction.h"

#include "util/CrLfLines.h"

#include "util/TrimBlanks.h"

#include <QRegularExpression>

QString ExtractAddress(const QString& value)
{
    for (QStringView rest = value; !rest.isEmpty();) {
        const qsizetype blank = rest.indexOf(u' ');
        const QStringView word = blank < 0 ? rest : rest.first(blank);
        if (word.contains(u'@')) {
            QString address = word.toString();
            address.remove(QLatin1Char('>'));
            address.remove(QLatin1Char('<'));
            return address;
        }
        if (blank < 0)
            break;
        rest = rest.sliced(blank + 1);
    }
    return value;
}

std::optional<QString> HeaderValue(QStringView field, QLatin1StringView name)
{
    // The prefix is the field name, a colon and one blank; comparing the name
    // and the two characters apart saves building the prefix for every line.
    const qsizetype nameLength = name.size();
    if (field.size() < nameLength + 2 || field.at(nameLength) != QLatin1Char(':')
        || field.at(nameLength + 1) != QLatin1Char(' ') || field.left(nameLength).compare(name, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return TrimBlanks(field.mid(nameLength + 2).toString());
}

namespace {

bool StartsWithWhitespace(QStringView line)
{
    return !line.isEmpty() && (line.front() == QLatin1Char(' ') || line.front() == QLatin1Char('\t'));
}

// True when `text` ends inside an encoded word ("=?charset?Q?..." without its
// "?="): a sender that folded there meant no blank, and the word decodes
// only without it.
bool EndsInsideEncodedWord(const QString& text)
{
    static const QRegularExpression openWord(QStringLiteral(R"(=\?[^?\s]+\?[BbQq]\?[^?\s]*$)"));
    return text.contains(QLatin1String("=?")) && openWord.match(text).hasMatch();
}

void Offer(QStringView field, HeaderFields& fields)
{
    // Most fields are none of these: their first letter says so at once.
    switch (field.isEmpty() ? u'\0' : QChar::toCaseFolded(field.front().unicode())) {
    case u's': case u'f': case u't': case u'd': case u'm':
        break;
    default:
        return;
    }
    if (auto value = HeaderValue(field, QLatin1StringView("subject")))
        fields.subject = std::move(value);
    else if (auto value = HeaderValue(field, QLatin1StringView("from")))
        fields.from = std::move(value);
    else if (auto value = HeaderValue(field, QLatin1StringView("to")))
        fields.to = std::move(value);
    else if (auto value = HeaderValue(field, QLatin1StringView("date")))
        fields.date = std::move(value);
    else if (auto value = HeaderValue(field, QLatin1StringView("message-id")))
        fields.messageId = std::move(value);
}

} // namespace

void ForEachHeaderField(QStringView topReply, const std::function<void(QStringView field)>& visit)
{
    // The field being unfolded: most are one line and are handed on as they
    // stand; one that runs over several lines is joined in `folded`.
    QStringView field;
    QString folded;
    bool isFolded = false;
    const auto current = [&] { return isFolded ? QStringView(folded) : field; };
    bool statusLine = true;
    bool inHeader = true;
    ForEachCrLfLine(topReply, [&](QStringView line) {
        if (statusLine) {
            statusLine = false;
            return;
        }
        if (!inHeader)
            return;
        if (line.isEmpty()) {
            inHeader = false;
            return;
        }
        if (StartsWithWhitespace(line) && !current().isEmpty()) {
            if (!isFolded) {
                folded = field.toString();
                isFolded = true;
            }
            // Unfolding takes away the line break only, unless the break
            // split an encoded word.
            if (EndsInsideEncodedWord(folded)) {
                while (StartsWithWhitespace(line))
                    line = line.sliced(1);
            }
            folded += line;
            return;
        }
        if (!current().isEmpty())
            visit(current());
        field = line;
        isFolded = false;
    });
    if (!current().isEmpty())
        visit(current());
}

HeaderFields ReadHeaderFields(QStringView topReply)
{
    HeaderFields fields;
    ForEachHeaderField(topReply, [&fields](QStringView field) { Offer(field, fields); });
    return fields;
}

QByteArrayView HeaderSection(QByteArrayView topReply)
{
    // Every CR LF ends a line, so the first empty line is the first CR LF
    // that follows another (the status line's end counts). Looked for from
    // line feed to line feed: searching for the four bytes took several
    // times as long, for every row.
    for (qsizetype lineFeed = topReply.indexOf('\n'); lineFeed >= 0; lineFeed = topReply.indexOf('\n', lineFeed + 1)) {
        if (lineFeed >= 3 && topReply.sliced(lineFeed - 3, 4) == "\r\n\r\n")
            return topReply.first(lineFeed + 1);
    }
    return topReply;
}
