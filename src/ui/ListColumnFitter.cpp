/*
 * Keeps a tree view's columns filling its width by resizing its header sections from a list of
 * given widths. The constructor, a user's drag of a column edge, a change in the number of columns
 * and a restored header state each record the present widths as the given ones. Fit then hands
 * those widths and the room beside the scroll bar to FilledColumnWidths and applies the result.
 * Fit runs on each resize of the list and after the column count or the state changes. The
 * fitting_ flag, set while the fitter itself resizes sections, keeps those resizes from being
 * taken as the user's widths.
 */
#include "ListColumnFitter.h"

#include "util/WindowGeometry.h"

#include <QEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTreeView>

ListColumnFitter::ListColumnFitter(QTreeView* list)
    : QObject(list)
    , list_(list)
{
    // The widths the columns have when the fitter is made are the first widths Fit works from.
    TakeGivenWidths();
    list_->installEventFilter(this);
    // Fit's own resizeSection calls emit sectionResized too; fitting_ is true during them, so only
    // resizes from elsewhere replace the given widths.
    connect(list_->header(), &QHeaderView::sectionResized, this, [this] {
        if (!fitting_)
            TakeGivenWidths(); // the user dragged a column's edge
    });
    // After columns are added or removed, given_ no longer has one entry per section and Fit would
    // skip, so the widths are taken again before fitting.
    connect(list_->header(), &QHeaderView::sectionCountChanged, this, [this] {
        TakeGivenWidths();
        Fit();
    });
}

QByteArray ListColumnFitter::SaveState() const
{
    return list_->header()->saveState();
}

bool ListColumnFitter::RestoreState(const QByteArray& state)
{
    QHeaderView* header = list_->header();
    const QByteArray before = header->saveState();
    bool restored = false;
    {
        // Held true while restoring, so the sectionResized signals restoreState emits do not
        // retake widths from a half-restored header; the rollback puts it back at the closing
        // brace.
        const QScopedValueRollback<bool> fitting(fitting_, true);
        // A state made for a different number of columns is refused and the earlier state put
        // back, so given_ keeps matching the section count.
        restored = header->restoreState(state) && header->count() == given_.size();
        if (!restored)
            header->restoreState(before);
    }
    TakeGivenWidths();
    Fit();
    return restored;
}

bool ListColumnFitter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::Resize)
        Fit();
    return QObject::eventFilter(watched, event);
}

// A hidden section counts as zero wide: it is neither widened nor shown.
QList<int> ListColumnFitter::SectionWidths() const
{
    const QHeaderView* header = list_->header();
    QList<int> widths;
    for (int column = 0; column < header->count(); ++column)
        widths.append(header->isSectionHidden(column) ? 0 : header->sectionSize(column));
    return widths;
}

void ListColumnFitter::TakeGivenWidths()
{
    given_ = SectionWidths();
}

void ListColumnFitter::Fit()
{
    QHeaderView* header = list_->header();
    // Skips while given_ and the header disagree on the number of sections, since the widths could
    // not be paired with columns.
    if (given_.size() != header->count())
        return;
    // The room beside the vertical scroll bar, whether it shows or not: the
    // columns keep their widths when the rows come to fill the list.
    const int room = list_->contentsRect().width() - list_->verticalScrollBar()->sizeHint().width();
    const QList<int> widths = FilledColumnWidths(given_, room);
    const QScopedValueRollback<bool> fitting(fitting_, true);
    for (int column = 0; column < widths.size(); ++column) {
        // Hidden sections are left alone, and a section already at its width is not resized, which
        // avoids needless sectionResized signals.
        if (!header->isSectionHidden(column) && header->sectionSize(column) != widths.at(column))
            header->resizeSection(column, widths.at(column));
    }
}
