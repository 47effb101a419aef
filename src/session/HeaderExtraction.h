#pragma once

#include <QString>

class MessageTable;

// Header fields of a complete TOP reply. One physical line at a time, no MIME
// decoding, no unfolding, no distinction between header and body: the last
// matching line of the reply wins.

// If `line` starts with `field` + ": " (name compared without regard to case),
// writes the value (blanks trimmed; reduced by ExtractAddress for columns 1 and
// 2) into sub-item `column` of the row at `position`. Otherwise nothing.
void StoreHeaderLine(MessageTable& table, int position, QStringView line, QLatin1StringView field, int column);

// The first blank-separated word that contains "@", with every ">" and "<"
// removed; the value unchanged when no word contains "@".
QString ExtractAddress(const QString& value);

// Blanks (spaces only, never tabs) removed at both ends.
QString TrimBlanks(const QString& text);
