/*
 * Shows a resource image scaled to the label's size and emits Clicked on a left-button release.
 */
#include "Picture.h"

#include <QMouseEvent>

Picture::Picture(const QString& resource, QWidget* parent)
    : QLabel(parent)
{
    setPixmap(QPixmap(resource));
    setScaledContents(true);
}

void Picture::mouseReleaseEvent(QMouseEvent* event)
{
    // A release after the press was dragged off the picture is not a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
    QLabel::mouseReleaseEvent(event);
}
