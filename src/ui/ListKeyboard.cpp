#include "ListKeyboard.h"

#include "messages/Marking.h"
#include "messages/MessageTable.h"
#include "ui/ListAnnouncer.h"

#include <QAccessible>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeView>

ListKeyboard::ListKeyboard(QTreeView* list, MessageTable& table, ListAnnouncer& announcer)
    : QObject(list)
    , list_(list)
    , table_(table)
    , announcer_(announcer)
    , assistiveTechnologyActive_([] { return QAccessible::isActive(); })
{
    list_->installEventFilter(this);
}

void ListKeyboard::FocusList()
{
    table_.ReportPendingRows();
    if (!list_->currentIndex().isValid() && table_.rowCount() > 0)
        list_->selectionModel()->setCurrentIndex(table_.index(0, 0), QItemSelectionModel::NoUpdate);
    list_->setFocus();
    announcer_.AnnounceCurrentCell();
}

bool ListKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != list_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int key = keyEvent->key();
    const bool plain = keyEvent->modifiers() == Qt::NoModifier;
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && keyEvent->modifiers() == Qt::ShiftModifier)) {
        emit RowMenuRequested();
        return true;
    }
    // Left and Right read each cell of the row; the row and the selection stay.
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && plain) {
        MoveToNeighbourCell(key == Qt::Key_Right ? 1 : -1);
        return true;
    }
    if (key == Qt::Key_Home && plain) {
        MoveToFirstRow();
        return true;
    }
    // Space marks the current row from any of its cells, and leaves the
    // selection as it is.
    if (key == Qt::Key_Space && plain) {
        ToggleCurrentMark();
        return true;
    }
    // The keypad's Enter is also a screen reader's "where am I" key, which
    // reaches the program too: while one listens, it marks nothing.
    const bool keypadEnter = key == Qt::Key_Enter && (keyEvent->modifiers() & Qt::KeypadModifier);
    if (key == Qt::Key_Return || (key == Qt::Key_Enter && !(keypadEnter && assistiveTechnologyActive_())))
        ToggleSelectedMarks(table_); // and the list still gets the key
    return QObject::eventFilter(watched, event);
}

void ListKeyboard::MoveToNeighbourCell(int step)
{
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid())
        return;
    const QHeaderView* header = list_->header();
    // Columns in the order shown, without those that show nothing.
    for (int visual = header->visualIndex(current.column()) + step; visual >= 0 && visual < header->count();
         visual += step) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column) || header->sectionSize(column) <= 1)
            continue;
        const QModelIndex next = current.siblingAtColumn(column);
        list_->selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
        list_->scrollTo(next);
        return;
    }
}

void ListKeyboard::MoveToFirstRow()
{
    for (int row = 0; row < table_.rowCount(); ++row) {
        if (list_->isRowHidden(row, {}))
            continue;
        const QModelIndex first = table_.index(row, MessageTable::NumberColumn);
        list_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list_->scrollTo(first);
        // Also when row 1 was current already: the view reports no change then.
        announcer_.AnnounceCurrentCell();
        return;
    }
}

void ListKeyboard::ToggleCurrentMark()
{
    const QModelIndex current = list_->currentIndex();
    if (current.isValid())
        table_.SetMarked(current.row() + 1, !table_.IsMarked(current.row() + 1));
}
