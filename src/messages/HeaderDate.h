#pragma once

#include <QString>

#include <optional>

// The moment a Date field names, in seconds since 1970 (UTC): RFC 5322 with
// its time zone, and the obsolete forms of its section 4.3 (two-digit years,
// zone names such as "EST", comments). Nothing when it cannot be read.
std::optional<qint64> ReadHeaderDate(const QString& text);
