/*
 * Turns header clicks into the table's sort settings, remembering the last header so a repeated
 * click flips the direction.
 */
#include "ColumnSorter.h"

#include "messages/MessageTable.h"

ColumnSorter::ColumnSorter(MessageTable& table)
    : table_(table)
{
}

int ColumnSorter::SortColumnForHeader(int header)
{
    return header - 1;
}

void ColumnSorter::HeaderClicked(int header, bool sessionIdle)
{
    // Rejected clicks change nothing, lastHeader_ included.
    if (!sessionIdle || header < 1 || header > table_.columnCount())
        return;
    if (header == lastHeader_) {
        // Only the direction: sorting is not switched on by this.
        table_.SetSortAscending(!table_.SortAscending());
        return;
    }
    lastHeader_ = header;
    table_.SetSortColumn(SortColumnForHeader(header));
    table_.SetSorted(true);
}
