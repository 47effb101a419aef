#pragma once

#include <QString>

class ListColumnFitter;
class ListSortOrder;
class MessageTable;
class QTreeView;
class QWidget;
class WindowLayoutSettings;

// The layout the user left, per setup of screens: the window's size and
// place, the list's columns and its sort order.
class LayoutKeeper
{
public:
    LayoutKeeper(QWidget* window, QTreeView* list, ListColumnFitter& columns, ListSortOrder& order,
                 MessageTable& table);

    // Puts the window as it was left on the present screens.
    void Attach(WindowLayoutSettings* layouts);
    // False when the layout could not be written.
    bool Save();
    // Where the layout is written.
    QString FilePath() const;

private:
    void Restore();

    QWidget* window_;
    QTreeView* list_;
    ListColumnFitter& columns_;
    ListSortOrder& order_;
    MessageTable& table_;
    WindowLayoutSettings* layouts_ = nullptr;
};
