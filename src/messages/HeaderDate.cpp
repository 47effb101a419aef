#include <gmime/gmime.h> // before Qt: glib uses "signals" as a name, Qt as a keyword

#include "HeaderDate.h"

#include "messages/GMimeLibrary.h"

std::optional<qint64> ReadHeaderDate(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    InitialiseGMime();
    GDateTime* moment = g_mime_utils_header_decode_date(text.toUtf8().constData());
    if (!moment)
        return std::nullopt;
    const qint64 seconds = g_date_time_to_unix(moment);
    g_date_time_unref(moment);
    return seconds;
}
