/*
 * Tells screen readers about the message list by sending accessibility events through a
 * replaceable notifier, and only while a probe reports a listener. The constructor watches the
 * current index to remember whether that row is marked. It watches the table's data changes so
 * that a flip of that mark is shown as status text and announced to a screen reader.
 * AnnounceCurrentCell is called from outside to send focus to the current cell. Rows are 0-based
 * in the view, while MessageTable positions are that row plus one.
 */
#include "ListAnnouncer.h"

#include "messages/MessageTable.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QTreeView>

namespace {

// The context of these texts in the translation (translations/).
struct AnnouncerTexts
{
    // Gives tr() the translation context "AnnouncerTexts".
    Q_DECLARE_TR_FUNCTIONS(AnnouncerTexts)
};

} // namespace

ListAnnouncer::ListAnnouncer(QTreeView* list, MessageTable& table, std::function<void(const QString&)> showStatus)
    : QObject(list)
    , list_(list)
    , table_(table)
    , showStatus_(std::move(showStatus))
    , notice_(new MarkNotice(list->parentWidget() ? list->parentWidget() : list))
{
    notice_->setObjectName(QStringLiteral("MarkNotice"));
    notice_->hide();
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnCurrentChanged(current); });
    connect(&table_, &MessageTable::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) { OnDataChanged(topLeft, bottomRight); });
}

void ListAnnouncer::AnnounceCurrentCell()
{
    const QModelIndex current = list_->currentIndex();
    // With no current cell, or no listener, nothing is sent.
    if (!current.isValid() || !active_())
        return;
    if (QAccessibleInterface* cell = Cell(current)) {
        QAccessibleEvent event(cell, QAccessible::Focus);
        notify_(&event);
    }
}

void ListAnnouncer::OnCurrentChanged(const QModelIndex& current)
{
    // Row 0 is table position 1. The stored flag lets OnDataChanged tell a mark change from any
    // other change.
    currentRowMarked_ = current.isValid() && table_.IsMarked(current.row() + 1);
}

void ListAnnouncer::OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    const QModelIndex current = list_->currentIndex();
    // Only a change starting at the number column, and covering the current row, can change that
    // row's mark.
    if (!current.isValid() || topLeft.column() != MessageTable::NumberColumn || current.row() < topLeft.row()
        || current.row() > bottomRight.row())
        return;
    const int position = current.row() + 1;
    const bool marked = table_.IsMarked(position);
    if (marked == currentRowMarked_)
        return; // the selection or a text changed, not the mark
    // The status text is shown even when no screen reader listens. The events further down are
    // sent only while one does.
    currentRowMarked_ = marked;
    const QString state = marked ? AnnouncerTexts::tr("markiert") : AnnouncerTexts::tr("nicht markiert");
    //: %1 the row's text, %2 "markiert" or "nicht markiert"
    showStatus_(AnnouncerTexts::tr(" Nachricht %1 %2").arg(table_.RowText(position), state));
    if (!active_())
        return;
    // The check box is the first cell's: its "checked" changes.
    if (QAccessibleInterface* cell = Cell(current.siblingAtColumn(MessageTable::NumberColumn))) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(cell, changed);
        notify_(&event);
    }
    Notify(state);
}

// Null when the list has no accessible interface, or when that interface is not a table.
QAccessibleInterface* ListAnnouncer::Cell(const QModelIndex& index) const
{
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list_);
    QAccessibleTableInterface* table = view ? view->tableInterface() : nullptr;
    return table ? table->cellAt(index.row(), index.column()) : nullptr;
}

void ListAnnouncer::Notify(const QString& text)
{
    // The name is set before the show event, since the screen reader reads it when the event
    // arrives. The widget itself stays hidden.
    notice_->setAccessibleName(text);
    QAccessibleEvent event(notice_, QAccessible::ObjectShow);
    notify_(&event);
}
