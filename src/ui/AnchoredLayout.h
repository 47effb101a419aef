#pragma once

#include "util/WindowGeometry.h"

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

// Controls placed at fixed pixel positions for a window's first size, moved
// and stretched as the window grows: each keeps its place at the first size
// exactly, and its edges follow the growth by their shares (EdgeShares).
class AnchoredLayout
{
public:
    // The control's present geometry is its place at the first size.
    void Add(QWidget* control, const EdgeShares& shares);
    // `control` now stands where `model` stood at the first size, with its shares.
    void TakePlaceOf(QWidget* control, const QWidget* model);
    // Places every control for a window `growth` larger than its first size.
    void Apply(const QSize& growth);

private:
    struct Placement {
        QWidget* control;
        QRect base;
        EdgeShares shares;
    };
    std::vector<Placement> placements_;
};
