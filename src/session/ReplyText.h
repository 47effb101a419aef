#pragma once

#include <QString>
#include <QStringView>

#include "util/CrLfLines.h"

struct Reply;

// The text without one trailing CR LF.
QString StripCrLf(const QString& text);

// The server's own words from a reply's status line, safe to show.
QString ServerWords(const Reply& reply);

