#pragma once

#include <QProgressBar>

// The bar that shows the seconds until the time-out. A class of its own so
// that assistive technology gets it as a silent indicator (Accessibility.cpp):
// screen readers announce every change of a progress bar, "0 Prozent" in the
// middle of an error message included.
class TimeOutBar : public QProgressBar
{
    Q_OBJECT

public:
    using QProgressBar::QProgressBar;
};
