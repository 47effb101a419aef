#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// How a control's edges follow a window that has grown: each edge moves by
// its share of the growth (0: it stays where it was, 1: it moves as far as
// the window's right or bottom edge). A control whose left and right edges
// both have share 1 keeps its distance from the right edge; one with 0 and 1
// grows with the window.
struct EdgeShares {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// Where a control placed at `base` in the window's first size goes when the
// window is `growth` larger. Shares of the same growth round alike, so two
// controls whose edges met at the first size still meet.
QRect ResizedRect(const QRect& base, const EdgeShares& shares, const QSize& growth);

// The widths of a list's columns that fill `available` pixels: columns wider
// than one pixel share the room the columns leave free in proportion to
// their widths; narrower ones (hidden key columns) keep theirs. Columns that
// need more room than there is keep their widths.
QList<int> FilledColumnWidths(const QList<int>& widths, int available);

// A window frame as it may be shown on screens with these available areas: a
// frame whose top strip (where the title bar is) lies on none of them is
// moved onto the first, and fits there as far as its size allows.
QRect PlacedOnScreen(const QRect& frame, const QList<QRect>& screenAreas);
