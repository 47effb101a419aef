/*
 * Filters the rows of a list view by text typed into a line edit placed above it. The field is
 * made in the list's parent, stays hidden until Show, and Place gives it the top of the list's
 * area while it is shown. Apply hides each view row whose sender, recipient and subject columns do
 * not contain the trimmed text, case-insensitively. It runs on every edit and whenever the table
 * gains rows, is reset or changes layout. Only the view's row visibility changes; the table's rows
 * and marks stay.
 */
#include "ListFilter.h"

#include "messages/MessageTable.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeView>

namespace {

// The field's height over the list.
constexpr int FieldHeight = 22;

} // namespace

ListFilter::ListFilter(QTreeView* list, MessageTable& table)
    : QObject(list)
    , list_(list)
    , table_(table)
    , field_(new QLineEdit(list->parentWidget()))
{
    field_->setObjectName(QStringLiteral("FilterTB"));
    field_->setAccessibleName(tr("Filter"));
    field_->setPlaceholderText(tr("Absender, Empfänger oder Betreff enthält …"));
    field_->hide();
    field_->installEventFilter(this);
    // Typing filters at once; the clear() in Hide also arrives here, so hiding the field shows
    // every row again.
    connect(field_, &QLineEdit::textChanged, this, &ListFilter::Apply);
    // Rows that come, go or move are filtered anew.
    connect(&table_, &MessageTable::rowsInserted, this, &ListFilter::Apply);
    connect(&table_, &MessageTable::modelReset, this, &ListFilter::Apply);
    connect(&table_, &MessageTable::layoutChanged, this, &ListFilter::Apply);
}

void ListFilter::Place()
{
    if (!field_->isVisible())
        return;
    // Precondition: the list has just been given its full place. Each call takes FieldHeight plus
    // a 2-pixel gap off the list's present top, so two calls without the list being placed anew in
    // between would take it off twice.
    const QRect list = list_->geometry();
    field_->setGeometry(list.x(), list.y(), list.width(), FieldHeight);
    list_->setGeometry(list.adjusted(0, FieldHeight + 2, 0, 0));
}

void ListFilter::Show()
{
    field_->show();
    emit Toggled();
    field_->setFocus();
    field_->selectAll();
}

void ListFilter::Hide()
{
    field_->clear();
    field_->hide();
    emit Toggled();
    list_->setFocus();
}

void ListFilter::Apply()
{
    // Surrounding spaces are ignored; empty text leaves every row shown.
    const QString text = field_->text().trimmed();
    // Table positions count from 1 and the view's rows from 0, hence position - 1 for the view.
    for (int position = 1; position <= table_.NumberOfRows(); ++position) {
        bool shown = text.isEmpty();
        for (const int column : {MessageTable::FromColumn, MessageTable::ToColumn, MessageTable::SubjectColumn}) {
            // Once one column matches, the others are not read.
            if (!shown)
                shown = table_.index(position - 1, column).data().toString().contains(text, Qt::CaseInsensitive);
        }
        // Only rows whose hidden state differs from the wanted one are changed.
        if (list_->isRowHidden(position - 1, {}) == shown)
            list_->setRowHidden(position - 1, {}, !shown);
    }
}

int ListFilter::HiddenMarkedRows() const
{
    int hidden = 0;
    for (int position = 1; position <= table_.NumberOfRows(); ++position)
        hidden += table_.IsMarked(position) && list_->isRowHidden(position - 1, {}) ? 1 : 0;
    return hidden;
}

bool ListFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Escape is consumed here, so it closes the field rather than reaching anything else.
        if (key == Qt::Key_Escape) {
            Hide();
            return true;
        }
        // These keys leave the field for the list; being consumed, they do not reach the line
        // edit.
        if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            list_->setFocus(); // on to the rows found
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
