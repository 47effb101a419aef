/*
 * Geometry helpers without shared state. They move a control's rectangle as its window grows, and
 * spread free width over list columns so the widths sum exactly. They also move a frame whose
 * title strip lies on no screen area onto the first area.
 */
#include "WindowGeometry.h"

#include <algorithm>

namespace {

// The part of a window's top that must lie on a screen for the user to reach
// the title bar with the mouse.
constexpr int TitleStripHeight = 24;
constexpr int TitleStripMinimumWidth = 64;

} // namespace

QRect ResizedRect(const QRect& base, const EdgeShares& shares, const QSize& growth)
{
    const int left = base.x() + qRound(shares.left * growth.width());
    const int top = base.y() + qRound(shares.top * growth.height());
    const int right = base.x() + base.width() + qRound(shares.right * growth.width());
    const int bottom = base.y() + base.height() + qRound(shares.bottom * growth.height());
    // Each edge rounds its own shift. Width and height are clamped at 0 when shrinking growth or
    // crossing shares would put right before left or bottom above top.
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

QList<int> FilledColumnWidths(const QList<int>& widths, int available)
{
    qint64 visibleTotal = 0;
    qint64 hiddenTotal = 0;
    for (int width : widths)
        (width > 1 ? visibleTotal : hiddenTotal) += std::max(width, 0);
    const qint64 room = available - visibleTotal - hiddenTotal;
    // When there is no free room, or no visible column to receive it, the widths come back
    // unchanged.
    if (room <= 0 || visibleTotal == 0)
        return widths;

    // Each visible column gets its share rounded down; the pixels left over
    // go to the columns with the largest remainders, so the sum is exact.
    QList<int> filled = widths;
    struct Remainder {
        qint64 value;
        qsizetype column;
    };
    QList<Remainder> remainders;
    qint64 given = 0;
    for (qsizetype column = 0; column < widths.size(); ++column) {
        if (widths.at(column) <= 1)
            continue;
        // For example, room 10 with visible widths 3 and 4 (total 7): the exact shares 30 and 40
        // give 4 and 5 with remainders 2 and 5. The one pixel left goes to the second column, so
        // the widths become 7 and 10.
        const qint64 exact = room * widths.at(column);
        filled[column] += int(exact / visibleTotal);
        given += exact / visibleTotal;
        remainders.append({exact % visibleTotal, column});
    }
    // A stable sort keeps column order among equal remainders, so ties favour the leftmost column.
    // The pixels left over are fewer than the visible columns, so the indexing below stays in
    // range.
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const Remainder& a, const Remainder& b) { return a.value > b.value; });
    for (qint64 index = 0; index < room - given; ++index)
        ++filled[remainders.at(index).column];
    return filled;
}

QRect PlacedOnScreen(const QRect& frame, const QList<QRect>& screenAreas)
{
    if (screenAreas.isEmpty())
        return frame;
    const QRect titleStrip(frame.x(), frame.y(), frame.width(), std::min(frame.height(), TitleStripHeight));
    const int neededWidth = std::min(frame.width(), TitleStripMinimumWidth);
    for (const QRect& area : screenAreas) {
        const QRect shown = titleStrip.intersected(area);
        // The frame stays where it is when a single area holds the strip's full height and at
        // least min(width, 64) pixels of its width.
        if (shown.height() == titleStrip.height() && shown.width() >= neededWidth)
            return frame;
    }
    const QRect& area = screenAreas.first();
    QRect placed = frame;
    // The frame is pushed left until its right edge fits, but never past the area's left edge, so
    // a frame wider than the area aligns with the area's left edge; the top works the same way.
    placed.moveLeft(std::max(area.left(), std::min(frame.left(), area.x() + area.width() - frame.width())));
    placed.moveTop(std::max(area.top(), std::min(frame.top(), area.y() + area.height() - frame.height())));
    return placed;
}
