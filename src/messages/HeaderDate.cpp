/*
 * Turns a Date header into seconds since 1970 UTC and turns such a moment back into local text.
 * ReadHeaderDate first tries a fast hand parser for the common RFC 5322 form and falls back to
 * GMime for every other form or any out-of-range value. DaysFromCivil and DaysInMonth give that
 * parser its calendar arithmetic. LocalDateText formats a moment in the locale's short form with
 * the year widened.
 */
#include <gmime/gmime.h> // before Qt: glib uses "signals" as a name, Qt as a keyword

#include "HeaderDate.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <array>

#include "messages/GMimeLibrary.h"

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
qint64 DaysFromCivil(int year, int month, int day)
{
    // Counting years from March puts the leap day last, so dayOfYear needs no leap test;
    // 2026-12-07 gives dayOfYear 281 and the result 20794 days.
    year -= month <= 2;
    const qint64 era = year / 400;
    const int yearOfEra = year - int(era * 400);
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

int DaysInMonth(int year, int month)
{
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : Days[month - 1];
}

// The form nearly all mail has, "Mon, 7 Dec 2026 11:00:00 +0100" (weekday
// and seconds may be left out), read here: GMime takes several times as long
// for it. Anything else, or anything out of range, is left to GMime.
std::optional<qint64> ReadUsualDate(QStringView text)
{
    static constexpr std::array<QLatin1StringView, 7> Weekdays {
        QLatin1StringView("Mon"), QLatin1StringView("Tue"), QLatin1StringView("Wed"), QLatin1StringView("Thu"),
        QLatin1StringView("Fri"), QLatin1StringView("Sat"), QLatin1StringView("Sun")};
    static constexpr std::array<QLatin1StringView, 12> Months {
        QLatin1StringView("Jan"), QLatin1StringView("Feb"), QLatin1StringView("Mar"), QLatin1StringView("Apr"),
        QLatin1StringView("May"), QLatin1StringView("Jun"), QLatin1StringView("Jul"), QLatin1StringView("Aug"),
        QLatin1StringView("Sep"), QLatin1StringView("Oct"), QLatin1StringView("Nov"), QLatin1StringView("Dec")};
    qsizetype at = 0;
    // Reads up to `most` digits at `at`, giving -1 when fewer than `fewest` were there; the cursor
    // stays moved either way.
    const auto number = [&](int fewest, int most) -> int {
        int value = 0;
        int count = 0;
        while (at < text.size() && count < most && text[at] >= u'0' && text[at] <= u'9') {
            value = value * 10 + (text[at].unicode() - u'0');
            ++at;
            ++count;
        }
        return count >= fewest ? value : -1;
    };
    const auto next = [&](char16_t character) {
        if (at >= text.size() || text[at] != character)
            return false;
        ++at;
        return true;
    };
    // Only a comma at index 3 marks a weekday; the name must then match and a blank follow, and
    // reading resumes at index 5.
    if (text.size() > 5 && text[3] == u',') {
        if (std::find(Weekdays.begin(), Weekdays.end(), text.first(3)) == Weekdays.end() || text[4] != u' ')
            return std::nullopt;
        at = 5;
    }
    const int day = number(1, 2);
    // The at + 4 check leaves room for the month name and one more character before sliced(at, 3).
    if (day < 0 || !next(u' ') || at + 4 > text.size())
        return std::nullopt;
    const auto monthName = std::find(Months.begin(), Months.end(), text.sliced(at, 3));
    if (monthName == Months.end())
        return std::nullopt;
    const int month = int(monthName - Months.begin()) + 1;
    at += 3;
    if (!next(u' '))
        return std::nullopt;
    const int year = number(4, 4);
    // GMime reads no year before 1969: such a date is left to it.
    if (year < 1969 || !next(u' '))
        return std::nullopt;
    const int hour = number(2, 2);
    // Minutes are required; seconds default to 0 when no second colon follows.
    const int minute = next(u':') ? number(2, 2) : -1;
    const int second = next(u':') ? number(2, 2) : 0;
    if (hour < 0 || minute < 0 || second < 0 || !next(u' ') || at >= text.size())
        return std::nullopt;
    // A zone given as a name rather than a signed offset gives sign 0 and is left to GMime.
    const int sign = text[at] == u'+' ? 1 : text[at] == u'-' ? -1 : 0;
    ++at;
    const int zone = number(4, 4);
    if (sign == 0 || zone < 0 || at != text.size())
        return std::nullopt;
    // Syntax alone lets through values such as day 31 in April or hour 99; these go to GMime
    // rather than being accepted.
    if (day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 || second > 59 || zone / 100 > 23
        || zone % 100 > 59)
        return std::nullopt;
    const qint64 local = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    // Local time minus the offset is UTC: "7 Dec 2026 11:00:00 +0100" gives 20794 * 86400 + 39600
    // - 3600 = 1796637600.
    return local - sign * ((zone / 100) * 3600 + (zone % 100) * 60);
}

} // namespace

std::optional<qint64> ReadHeaderDate(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (const std::optional<qint64> usual = ReadUsualDate(text))
        return usual;
    InitialiseGMime();
    // The UTF-8 temporary lives until the call returns; the returned GDateTime is unreffed once
    // its seconds are read.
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
    // The lookarounds leave an existing "yyyy" untouched, so only a lone two-digit year is
    // widened.
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)yy(?!y)"));
    format.replace(shortYear, QStringLiteral("yyyy"));
    return locale.toString(QDateTime::fromSecsSinceEpoch(moment).toLocalTime(), format);
}
