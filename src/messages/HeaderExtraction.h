#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// Header fields of a complete TOP reply, as the table's columns take them.
// Only the header section counts (up to the first empty line; a reply
// without one is all header): a quoted "From:" in the body must not pass for
// the sender. A field continued on lines that start with a blank or a tab is
// one value, the blanks around each line break one blank (none inside an
// encoded word); blanks within a line stay. The last field of a name wins.
// Values are the server's text, not yet decoded. A field is cut after 64 Ki
// characters (unfolded), as mail readers cut it; each step is linear in the
// size of the header.
struct HeaderFields {
    std::optional<QString> from;
    std::optional<QString> to;
    std::optional<QString> subject;
    std::optional<QString> date;
    std::optional<QString> messageId;
};
HeaderFields ReadHeaderFields(QStringView topReply);

// Calls `visit` with every field of the header section, top first, unfolded
// as ReadHeaderFields unfolds them ("Name: value" as one text).
void ForEachHeaderField(QStringView topReply, const std::function<void(QStringView field)>& visit);

// The value of an unfolded header field if it is `name` + ": " (name compared
// without regard to case), blanks trimmed; otherwise nothing.
std::optional<QString> HeaderValue(QStringView field, QLatin1StringView name);

// The first blank-separated word that contains "@", with every ">" and "<"
// removed; the value unchanged when no word contains "@".
QString ExtractAddress(const QString& value);

// The header section of a TOP reply as it came: the bytes up to and with the
// first empty line, or the whole reply when it has none. A line of nothing
// but a byte order mark is empty: DecodeWireText drops the mark.
QByteArrayView HeaderSection(QByteArrayView topReply);
