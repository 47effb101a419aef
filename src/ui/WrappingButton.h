#pragma once

#include <QPushButton>

// A push button whose caption wraps onto a second line when it does not fit
// the button's width, as the About window's tall buttons expect. The caption
// itself (text(), access key) stays exactly as given.
class WrappingButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};
