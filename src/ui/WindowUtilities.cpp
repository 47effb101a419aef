/*
 * Positions a window in the middle of its screen, and puts one named picture in the place of
 * another.
 */
#include "WindowUtilities.h"

#include "util/Centering.h"

#include <QScreen>
#include <QWidget>

void CenterForm(QWidget* form)
{
    // A window without a screen stays where it is.
    const QScreen* screen = form->screen();
    if (!screen)
        return;
    // The frame includes the title bar. With a screen 1920 wide at x 0 and a frame 800 wide, the
    // window moves to x 560.
    const QRect area = screen->geometry();
    const QRect frame = form->frameGeometry();
    form->move(area.x() + CenteredPosition(area.width(), frame.width()),
               area.y() + CenteredPosition(area.height(), frame.height()));
}

void SwapInSecondPicture(QWidget* form)
{
    auto* first = form->findChild<QWidget*>(QStringLiteral("Image1"));
    auto* second = form->findChild<QWidget*>(QStringLiteral("Image2"));
    // If either picture is missing, nothing changes.
    if (!first || !second)
        return;
    first->setVisible(false);
    second->setGeometry(first->geometry());
}
