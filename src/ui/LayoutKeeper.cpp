/*
 * Saves and restores the window's layout, keyed by the present arrangement of screens. Attach sets
 * the settings store and applies the layout saved for this screen setup, if one exists. Restoring
 * covers the window geometry, pulled back onto a screen when needed, the list's columns and the
 * sort order. Save writes those same parts back under the same key. Until Attach is called, Save
 * writes nothing and FilePath is empty.
 */
#include "LayoutKeeper.h"

#include "messages/MessageTable.h"
#include "settings/WindowLayoutSettings.h"
#include "ui/ListColumnFitter.h"
#include "ui/ListSortOrder.h"
#include "util/WindowGeometry.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

namespace {

// The present screens, named by size and place.
QString ScreenSetup()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    // The key comes from the screens' full geometries. Adding a screen, removing one or moving one
    // therefore selects a different saved layout.
    return WindowLayoutSettings::ScreenSetupName(screens);
}

// The screens' available areas, `first` (the window's own screen) first.
QList<QRect> ScreenAreas(const QScreen* first)
{
    QList<QRect> areas;
    // The window's own screen comes first in the list, followed by the rest in the order the
    // application reports them.
    if (first)
        areas.append(first->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != first)
            areas.append(screen->availableGeometry());
    }
    return areas;
}

} // namespace

LayoutKeeper::LayoutKeeper(QWidget* window, QTreeView* list, ListColumnFitter& columns, ListSortOrder& order,
                           MessageTable& table)
    : window_(window)
    , list_(list)
    , columns_(columns)
    , order_(order)
    , table_(table)
{
}

void LayoutKeeper::Attach(WindowLayoutSettings* layouts)
{
    layouts_ = layouts;
    Restore();
}

void LayoutKeeper::Restore()
{
    // With no settings attached, or no layout saved for this screen setup, the window keeps its
    // present place.
    const std::optional<WindowLayout> layout = layouts_ ? layouts_->Load(ScreenSetup()) : std::nullopt;
    if (!layout)
        return;
    if (window_->restoreGeometry(layout->windowGeometry)) {
        const QRect frame = window_->frameGeometry();
        // Uses the frame rectangle, title bar included. If it lies off every available area, it is
        // shifted onto one.
        const QRect placed = PlacedOnScreen(frame, ScreenAreas(window_->screen()));
        if (placed != frame)
            window_->move(window_->pos() + placed.topLeft() - frame.topLeft());
    }
    // Column state saved for a different column count is skipped, for example 7 saved columns
    // against 8 now. The sort order is still restored.
    if (layout->listColumnCount == list_->header()->count())
        columns_.RestoreState(layout->listColumns);
    order_.Restore(layout->sortHeader, layout->sortAscending);
}

bool LayoutKeeper::Save()
{
    // With nothing attached, there is nothing to write, so the save counts as done.
    if (!layouts_)
        return true;
    return layouts_->Save(ScreenSetup(), {window_->saveGeometry(), columns_.SaveState(), list_->header()->count(),
                                          order_.Header(), table_.SortAscending()});
}

QString LayoutKeeper::FilePath() const
{
    return layouts_ ? layouts_->FilePath() : QString();
}
