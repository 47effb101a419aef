/*
 * Moves and stretches registered controls as their window grows. Add records each control's
 * present geometry as its place at the window's first size, along with its edge shares. Apply then
 * computes every control's rectangle from that recorded place, never from its present one, so
 * repeated calls do not add up. Add must therefore run while the window still has its first size.
 */
#include "AnchoredLayout.h"

#include <QWidget>
#include <algorithm>

void AnchoredLayout::Add(QWidget* control, const EdgeShares& shares)
{
    placements_.push_back({control, control->geometry(), shares});
}

void AnchoredLayout::TakePlaceOf(QWidget* control, const QWidget* model)
{
    const auto find = [this](const QWidget* widget) {
        return std::find_if(placements_.begin(), placements_.end(),
                            [widget](const Placement& placement) { return placement.control == widget; });
    };
    const auto modelPlacement = find(model);
    const auto controlPlacement = find(control);
    // If either widget was never added, nothing changes.
    if (modelPlacement == placements_.end() || controlPlacement == placements_.end())
        return;
    controlPlacement->base = modelPlacement->base;
    controlPlacement->shares = modelPlacement->shares;
}

void AnchoredLayout::Apply(const QSize& growth)
{
    // Controls are placed in the order they were added.
    for (const Placement& placement : placements_)
        placement.control->setGeometry(ResizedRect(placement.base, placement.shares, growth));
}
