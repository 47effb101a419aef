/*
 * Connects clicks on the list's header to a ColumnSorter working on the table, and shows the
 * resulting order as the header's sort indicator. The sorter's last clicked column is 0-based,
 * while Restore and ColumnSorter::HeaderClicked take 1-based headers. SortAgain sorts the table
 * again by the sorter's last clicked column, if it has one.
 */
#include "ListSortOrder.h"

#include "messages/MessageTable.h"

#include <QHeaderView>
#include <QTreeView>

ListSortOrder::ListSortOrder(QTreeView* list, MessageTable& table, std::function<bool()> idle)
    : QObject(list)
    , list_(list)
    , table_(table)
    , idle_(std::move(idle))
    , sorter_(table)
{
    connect(list_->header(), &QHeaderView::sectionClicked, this, &ListSortOrder::OnHeaderClicked);
}

void ListSortOrder::Restore(int header, bool ascending)
{
    // Headers count from 1, so 0 (none) or a number past the last column leaves the order as it
    // is.
    if (header < 1 || header > list_->header()->count())
        return;
    table_.SetSortAscending(ascending);
    // Passes true where a click would pass idle_().
    sorter_.HeaderClicked(header, true);
    ShowIndicator();
}

void ListSortOrder::SortAgain()
{
    if (sorter_.LastClickedColumn() < 0)
        return;
    table_.SetSorted(true);
    ShowIndicator();
}

void ListSortOrder::OnHeaderClicked(int logicalIndex)
{
    // The view's 0-based section becomes the sorter's 1-based header, along with the present
    // answer of idle_.
    sorter_.HeaderClicked(logicalIndex + 1, idle_());
    ShowIndicator();
}

void ListSortOrder::ShowIndicator()
{
    // Unless the table is sorted and a column was clicked, the indicator is left as it was.
    if (table_.IsSorted() && sorter_.LastClickedColumn() >= 0) {
        list_->header()->setSortIndicatorShown(true);
        list_->header()->setSortIndicator(sorter_.LastClickedColumn(),
                                          table_.SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}
