/*
 * Builds display text from a reply's status line: one trailing CR LF removed, blanks trimmed, at
 * most 200 characters, then made printable.
 */
#include "ReplyText.h"

#include "session/ReplyReader.h"
#include "util/WireText.h"

QString StripCrLf(const QString& text)
{
    if (text.endsWith(QLatin1String("\r\n")))
        return text.left(text.size() - 2);
    return text;
}

QString ServerWords(const Reply& reply)
{
    return PrintableText(StripCrLf(DecodeWireText(reply.status)).trimmed().left(200));
}
