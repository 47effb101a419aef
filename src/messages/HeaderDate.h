#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// The moment a Date field names, in seconds since 1970 (UTC): RFC 5322 with
// its time zone, and the obsolete forms of its section 4.3 (two-digit years,
// zone names such as "EST", comments). Nothing when it cannot be read.
std::optional<qint64> ReadHeaderDate(const QString& text);

// A moment as people read it: the local date and time in the locale's own
// short order, with a four-digit year ("02.11.2026 01:01" on a German desktop).
QString LocalDateText(qint64 moment, const QLocale& locale);
