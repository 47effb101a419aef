/*
 * Returns the part of the text between the first and the last character that is not a space; text
 * that is empty or all spaces gives an empty string.
 */
#include "TrimBlanks.h"

QString TrimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}
