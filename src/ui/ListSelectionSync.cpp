/*
 * Keeps a list view's row selection and the table's per-row selection flags equal in both
 * directions. The view's selection changes are written into the table as they happen.
 * SelectRowsFromTable does the reverse, building the view's selection from the table's flags. A
 * flag set around that reverse step stops the view's signal from writing the same selection
 * straight back into the table.
 */
#include "ListSelectionSync.h"

#include "messages/MessageTable.h"

#include <QItemSelectionModel>
#include <QTreeView>

ListSelectionSync::ListSelectionSync(QTreeView* list, MessageTable& table)
    : QObject(list)
    , list_(list)
    , table_(table)
{
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ListSelectionSync::OnViewSelectionChanged);
}

void ListSelectionSync::OnViewSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (selectingFromTable_)
        return;
    for (const QModelIndex& index : deselected.indexes()) {
        // A selection range holds an index for each column, so only column 0 is used to count each
        // row once; table rows count from 1.
        if (index.column() == 0)
            table_.SetSelected(index.row() + 1, false);
    }
    for (const QModelIndex& index : selected.indexes()) {
        if (index.column() == 0)
            table_.SetSelected(index.row() + 1, true);
    }
}

void ListSelectionSync::SelectRowsFromTable()
{
    // Called before the table's rows and flags are read.
    table_.ReportPendingRows();
    // One range per run of selected rows, not one per row.
    QItemSelection selection;
    const int last = table_.columnCount() - 1;
    const int count = table_.NumberOfRows();
    // Groups runs into ranges: with rows 2, 3, 4 and 7 selected, end runs from 2 to 4, giving view
    // rows 1 to 3 over all columns; then first jumps to 4, and the loop's increment reaches 5, so
    // row 7 later becomes its own range.
    for (int first = 1; first <= count; ++first) {
        if (!table_.IsSelected(first))
            continue;
        int end = first;
        while (end < count && table_.IsSelected(end + 1))
            ++end;
        selection.select(table_.index(first - 1, 0), table_.index(end - 1, last));
        first = end;
    }
    // select emits selectionChanged synchronously; the flag makes OnViewSelectionChanged ignore
    // it. ClearAndSelect drops whatever the view had selected before.
    selectingFromTable_ = true;
    list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    selectingFromTable_ = false;
}
