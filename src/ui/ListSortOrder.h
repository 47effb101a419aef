#pragma once

#include "messages/ColumnSorter.h"

#include <QObject>
#include <functional>

class MessageTable;
class QTreeView;

// The order the user chose by clicking the list's headers: the table is
// sorted only while no run holds it, the header shows the order, and every
// listing (which starts in the server's order) comes sorted the same way.
class ListSortOrder : public QObject
{
public:
    // `idle` says whether no run holds the table.
    ListSortOrder(QTreeView* list, MessageTable& table, std::function<bool()> idle);

    // The header last clicked (1 for the first), 0 for none.
    int Header() const { return sorter_.LastClickedColumn() + 1; }
    // As kept with the layout.
    void Restore(int header, bool ascending);
    // A listing is complete.
    void SortAgain();

private:
    void OnHeaderClicked(int logicalIndex);
    void ShowIndicator();

    QTreeView* list_;
    MessageTable& table_;
    std::function<bool()> idle_;
    ColumnSorter sorter_;
};
