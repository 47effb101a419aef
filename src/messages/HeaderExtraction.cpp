#include "HeaderExtraction.h"

#include "util/CrLfLines.h"

#include "util/TrimBlanks.h"

#include <algorithm>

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

bool EndsWithWhitespace(QStringView text)
{
    return !text.isEmpty() && (text.back() == QLatin1Char(' ') || text.back() == QLatin1Char('\t'));
}

// Whether the text unfolded so far ends inside an encoded word
// ("=?charset?Q?..." without its "?="): a sender that folded there meant no
// blank, and the word decodes only without it. Kept up to date as text is
// added, so that no line makes the field be read again: the open word is
// the last run without blanks, and its last three "?" tell.
class EncodedWordTail
{
public:
    void Add(QStringView text)
    {
        for (const QChar c : text) {
            if (c.isSpace()) {
                marks_ = 0;
            } else if (c == QLatin1Char('?')) {
                last_[0] = last_[1];
                last_[1] = last_[2];
                last_[2] = {position_, previous_};
                marks_ = std::min(marks_ + 1, 3);
            }
            previous_ = c;
            ++position_;
        }
    }
    bool Open() const
    {
        const Mark& start = last_[0];
        const Mark& charsetEnd = last_[1];
        const Mark& encodingEnd = last_[2];
        const char16_t encoding = QChar::toUpper(encodingEnd.before.unicode());
        return marks_ == 3 && start.before == QLatin1Char('=') && charsetEnd.at - start.at >= 2
            && encodingEnd.at == charsetEnd.at + 2 && (encoding == u'B' || encoding == u'Q');
    }

private:
    struct Mark {
        qsizetype at = 0;
        QChar before;
    };
    Mark last_[3];
    int marks_ = 0; // "?" since the last blank, up to three
    qsizetype position_ = 0;
    QChar previous_;
};

// A field is cut after this many characters for the table, the preview and
// the spam judgement, as mail readers cut it: no real field comes near it,
// and one row must not cost the window seconds. The stored reply and the
// log keep the field as the server sent it.
constexpr qsizetype LongestField = 64 * 1024;

// At most `room` characters of `text`, not ending inside a surrogate pair.
QStringView CutTo(QStringView text, qsizetype room)
{
    if (text.size() <= room)
        return text;
    if (room > 0 && text.at(room - 1).isHighSurrogate())
        --room;
    return text.first(std::max<qsizetype>(room, 0));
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
    EncodedWordTail tail;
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
                tail = EncodedWordTail();
                tail.Add(folded);
            }
            if (folded.size() >= LongestField)
                return;
            // The blanks around a line break are one blank, as mail readers
            // show them: a fold's tab is no gap in the subject. None where
            // the break split an encoded word. Blanks within a line stay.
            while (StartsWithWhitespace(line))
                line = line.sliced(1);
            if (line.isEmpty())
                return;
            if (!tail.Open()) {
                while (EndsWithWhitespace(folded))
                    folded.chop(1);
                folded += QLatin1Char(' ');
                tail.Add(u" ");
            }
            line = CutTo(line, LongestField - folded.size());
            folded += line;
            tail.Add(line);
            return;
        }
        if (!current().isEmpty())
            visit(current());
        field = CutTo(line, LongestField);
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
    // A line of a byte order mark alone is empty too: decoded, it is.
    for (qsizetype lineFeed = topReply.indexOf('\n'); lineFeed >= 0; lineFeed = topReply.indexOf('\n', lineFeed + 1)) {
        if ((lineFeed >= 3 && topReply.sliced(lineFeed - 3, 4) == "\r\n\r\n")
            || (lineFeed >= 6 && topReply.sliced(lineFeed - 6, 7) == "\r\n\xEF\xBB\xBF\r\n"))
            return topReply.first(lineFeed + 1);
    }
    return topReply;
}
