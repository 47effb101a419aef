#pragma once

#include <QObject>
#include <functional>

class ListAnnouncer;
class MessageTable;
class QTreeView;

// The list's keys beyond an item view's own: Left and Right from cell to
// cell of the current row, Home to the first row shown, Space and Return to
// mark, the menu key for the row menu; and the focus on the list when a
// listing is done, where a screen reader reads it.
class ListKeyboard : public QObject
{
    Q_OBJECT

public:
    ListKeyboard(QTreeView* list, MessageTable& table, ListAnnouncer& announcer);

    // Whether a screen reader or other assistive technology listens.
    void SetAssistiveTechnologyProbe(std::function<bool()> probe) { assistiveTechnologyActive_ = std::move(probe); }
    // The keys go to the list, on the row that was current or the first.
    void FocusList();

signals:
    // The menu key or Shift+F10: the row menu on the current row.
    void RowMenuRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MoveToNeighbourCell(int step);
    // The first row shown, at its first cell, which is read.
    void MoveToFirstRow();
    // The current row's mark, whichever cell is current.
    void ToggleCurrentMark();

    QTreeView* list_;
    MessageTable& table_;
    ListAnnouncer& announcer_;
    std::function<bool()> assistiveTechnologyActive_;
};
