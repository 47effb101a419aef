#pragma once

#include <QString>

// True when the text, with blanks removed at both ends, begins with "+OK"
// (case-sensitive: "+ok" and "-ERR" are not positive).
bool IsOkReply(const QString& text);

// The text without one trailing CR LF.
QString StripCrLf(const QString& text);
