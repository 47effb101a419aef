#include "ReplyText.h"

bool IsOkReply(const QString& text)
{
    // Only leading blanks matter: "+OK" holds no blank, so trailing blanks can
    // never be part of a match. This keeps the test cheap on a long TOP reply.
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char(' '))
        ++start;
    return QStringView(text).mid(start, 3) == QLatin1String("+OK");
}

QString StripCrLf(const QString& text)
{
    if (text.endsWith(QLatin1String("\r\n")))
        return text.left(text.size() - 2);
    return text;
}
