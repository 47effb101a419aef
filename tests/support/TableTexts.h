#pragma once

#include "messages/MessageTable.h"

#include <QStringList>

// The rows' own texts (the message numbers) in display order.
inline QStringList RowTexts(const MessageTable& table)
{
    QStringList texts;
    for (int position = 1; position <= table.NumberOfRows(); ++position)
        texts.append(table.RowText(position));
    return texts;
}

// The message's own cells of the row at a position (not its spam judgement).
inline QStringList RowCells(const MessageTable& table, int position)
{
    QStringList cells;
    for (int column = 0; column < MessageTable::MessageColumnCount; ++column)
        cells.append(table.SubItem(position, column));
    return cells;
}

// The positions of the marked rows, in order.
inline QList<int> MarkedPositions(const MessageTable& table)
{
    QList<int> marked;
    for (int position = 1; position <= table.NumberOfRows(); ++position) {
        if (table.IsMarked(position))
            marked.append(position);
    }
    return marked;
}
