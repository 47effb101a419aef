#pragma once

#include <QString>

// Blanks (spaces only, never tabs) removed at both ends.
QString TrimBlanks(const QString& text);
