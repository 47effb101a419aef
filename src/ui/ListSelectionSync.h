#pragma once

#include <QObject>

class MessageTable;
class QItemSelection;
class QTreeView;

// The list's selection and the table's selection flags kept equal: the
// user's selection goes to the table, and the marking buttons' selection
// (made on the table) comes back to the list.
class ListSelectionSync : public QObject
{
public:
    ListSelectionSync(QTreeView* list, MessageTable& table);

    // The table's selection shown in the list.
    void SelectRowsFromTable();

private:
    void OnViewSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

    QTreeView* list_;
    MessageTable& table_;
    bool selectingFromTable_ = false;
};
