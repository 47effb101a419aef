#include "ui/WrappingButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void WrappingButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this) / 2 + 1;
    const QRect area = rect().adjusted(margin, 0, -margin, 0);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    // Fonts wider than the one the layout was made for would need a third
    // line; a slightly smaller size keeps the caption inside the button.
    QFont captionFont = font();
    while (captionFont.pointSizeF() > 6.0) {
        const QRect needed = QFontMetrics(captionFont).boundingRect(area, flags, caption);
        if (needed.height() <= area.height() - 4 && needed.width() <= area.width())
            break;
        captionFont.setPointSizeF(captionFont.pointSizeF() - 0.5);
    }
    painter.setFont(captionFont);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(area, flags, caption);
}
