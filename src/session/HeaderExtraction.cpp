/*
 * Matches one header line against a field name, trims its value and, for columns 1 and 2, reduces
 * it to the word holding "@" before writing it into a table row.
 */
#include "HeaderExtraction.h"

#include "messages/MessageTable.h"

QString TrimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    // Stopping at start leaves an all-blank text empty; "  a b " gives start 2, end 5 and so "a
    // b".
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

QString ExtractAddress(const QString& value)
{
    if (value.isEmpty())
        return value;
    const QStringList words = value.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    for (const QString& word : words) {
        if (word.contains(QLatin1Char('@'))) {
            QString address = word;
            address.remove(QLatin1Char('>'));
            address.remove(QLatin1Char('<'));
            return address;
        }
    }
    return value;
}

void StoreHeaderLine(MessageTable& table, int position, QStringView line, QLatin1StringView field, int column)
{
    // The prefix is the field name, a colon and one blank; comparing the name
    // and the two characters apart saves building the prefix for every line.
    const qsizetype nameLength = field.size();
    // The length check comes first, so at() never reads past a short line such as "To:".
    if (line.size() < nameLength + 2 || line.at(nameLength) != QLatin1Char(':')
        || line.at(nameLength + 1) != QLatin1Char(' ')
        || line.left(nameLength).compare(field, Qt::CaseInsensitive) != 0)
        return;
    QString value = TrimBlanks(line.mid(nameLength + 2).toString());
    if (column == 1 || column == 2)
        value = ExtractAddress(value);
    table.SetSubItem(position, column, value);
}
