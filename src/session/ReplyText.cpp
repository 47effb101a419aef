#include "ReplyText.h"

QString StripCrLf(const QString& text)
{
    if (text.endsWith(QLatin1String("\r\n")))
        return text.left(text.size() - 2);
    return text;
}
