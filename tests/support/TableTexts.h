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
