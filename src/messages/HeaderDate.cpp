#include <gmime/gmime.h> // before Qt: glib uses "signals" as a name, Qt as a keyword

#include "HeaderDate.h"

#include <QDateTime>
#include <QRegularExpression>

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

QString LocalDateText(qint64 moment, const QLocale& locale)
{
    // The short format's two-digit year ("yy" on its own) becomes four digits.
    QString format = locale.dateTimeFormat(QLocale::ShortFormat);
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)yy(?!y)"));
    format.replace(shortYear, QStringLiteral("yyyy"));
    return locale.toString(QDateTime::fromSecsSinceEpoch(moment).toLocalTime(), format);
}
