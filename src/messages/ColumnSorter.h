#pragma once

#include <QtGlobal>

class MessageTable;

// Sorting by a click on a column header. Headers are numbered from 1: header
// h sorts by column h - 1 ("Nr.:" and "Größe:" by their numbers, "Erhalten"
// by the moment). A second click on the same header only reverses the
// direction. Clicks are ignored while a listing or deletion run is under
// way, so that row n stays message n.
class ColumnSorter
{
public:
    explicit ColumnSorter(MessageTable& table);

    void HeaderClicked(int header, bool sessionIdle);
    // The list column of the header that set the sort order (header - 1), for
    // the sort indicator; -1 before the first click.
    int LastClickedColumn() const { return lastHeader_ - 1; }

    static int SortColumnForHeader(int header);

private:
    MessageTable& table_;
    int lastHeader_ = 0; // kept for the whole run, never reset
};
