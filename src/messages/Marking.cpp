#include "Marking.h"

#include "messages/MessageTable.h"

void ApplyMarking(MessageTable& table, int mode)
{
    const int count = table.NumberOfRows();
    for (int position = 1; position <= count; ++position) {
        switch (mode) {
        case ClearSelection:
        case SelectAll:
            table.SetSelected(position, mode == SelectAll);
            break;
        case InvertSelection:
            table.SetSelected(position, !table.IsSelected(position));
            break;
        case MarkSelection:
            if (table.IsSelected(position))
                table.SetMarked(position, true);
            break;
        case ClearMarks:
            table.SetMarked(position, false);
            break;
        default:
            break;
        }
    }
}

void ToggleSelectedMarks(MessageTable& table)
{
    const int count = table.NumberOfRows();
    for (int position = 1; position <= count; ++position) {
        if (table.IsSelected(position))
            table.SetMarked(position, !table.IsMarked(position));
    }
}
