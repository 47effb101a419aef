/*
 * Each mode walks every row by its 1-based position and sets selection or mark flags. MessageTable
 * skips a setter call that would not change the flag, so views hear only of rows that really
 * changed.
 */
#include "Marking.h"

#include "messages/MessageTable.h"

void ApplyMarking(MessageTable& table, MarkingMode mode)
{
    const int count = table.NumberOfRows();
    for (int position = 1; position <= count; ++position) {
        switch (mode) {
        case MarkingMode::ClearSelection:
        case MarkingMode::SelectAll:
            table.SetSelected(position, mode == MarkingMode::SelectAll);
            break;
        case MarkingMode::InvertSelection:
            // Each row's current state is read before it is written, so every row flips on its
            // own.
            table.SetSelected(position, !table.IsSelected(position));
            break;
        case MarkingMode::MarkSelection:
            // Unselected rows keep the mark they had, so this mode only adds marks.
            if (table.IsSelected(position))
                table.SetMarked(position, true);
            break;
        case MarkingMode::ClearMarks:
            table.SetMarked(position, false);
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
