#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

class AppSettings;

// How the user left the main window: its geometry, the list's columns and
// the sort order. The states are Qt's own (QWidget::saveGeometry,
// QHeaderView::saveState), kept as they come.
struct WindowLayout {
    QByteArray windowGeometry;
    QByteArray listColumns;
    int listColumnCount = 0; // the list's columns when saved: another count does not fit the state
    int sortHeader = 0;      // the header clicked last, counted from 1; 0: not sorted
    bool sortAscending = true;
    bool operator==(const WindowLayout&) const = default;
};

// The window layout in the settings store, one per screen setup, since a
// window placed for two screens is out of place on one:
//   "LAYOUT_<screens>_GEOMETRY"  the window geometry, base64
//   "LAYOUT_<screens>_COLUMNS"   the list's header state, base64
//   "LAYOUT_<screens>_COLUMNCOUNT", "LAYOUT_<screens>_SORT", "LAYOUT_<screens>_ASCENDING"
// where <screens> names every screen by size and place (ScreenSetupName).
class WindowLayoutSettings
{
public:
    explicit WindowLayoutSettings(AppSettings& store);

    // Nothing when no layout was kept for these screens, or it is unreadable.
    std::optional<WindowLayout> Load(const QString& screenSetup) const;
    // False when the store could not be written.
    bool Save(const QString& screenSetup, const WindowLayout& layout);
    QString FilePath() const;

    // The same for the same screens in any order, e.g. "1280x1024at0.0_1920x1080at1280.0".
    static QString ScreenSetupName(QList<QRect> screens);

private:
    AppSettings& store_;
};
