#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// Header text as a reader expects it: RFC 2047 encoded words ("=?charset?
// B|Q?...?=") in any charset the system's iconv knows, RFC 2231 language
// suffixes ("=?UTF-8*de?Q?...?="), blanks between adjacent encoded words
// dropped, plain text around them kept. GMime names the charsets and
// converts them.
//
// Each word is checked before it is trusted: a word with an unknown charset,
// broken base64 or Q text, or bytes its charset does not allow is shown as it
// came, never as garbage. (GMime's own header decoder guesses in all three
// cases, and drops text after a padded base64 word that another follows.)
class HeaderTextDecoder
{
public:
    HeaderTextDecoder();
    QString Decode(const QString& text);

private:
    struct Word;
    // The iconv name of a charset, or nothing when iconv cannot convert it.
    std::optional<QByteArray> IconvName(const QByteArray& charset);
    std::optional<QString> Convert(const QByteArray& bytes, const QByteArray& charset);

    QHash<QByteArray, std::optional<QByteArray>> iconvNames_; // a few charsets per mailbox
};

// The sender's address and the subject, decoded as the table's cells show
// them, so that they are not decoded twice.
struct DecodedHeader {
    QString sender;
    QString subject;
};
