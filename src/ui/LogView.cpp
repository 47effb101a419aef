#include "LogView.h"

#include "util/WireText.h"

#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int RefreshIntervalMs = 100;
constexpr int Margin = 2;

QColor ColourOf(LogColour colour)
{
    switch (colour) {
    case LogColour::Red:
        return QColor(255, 0, 0);
    case LogColour::Blue:
        return QColor(0, 0, 255);
    case LogColour::Black:
        break;
    }
    return QColor(0, 0, 0);
}

QString Drawable(const QString& text)
{
    QString shown = PrintableText(text);
    shown.replace(QLatin1Char('\t'), QLatin1String("    "));
    shown.replace(QLatin1Char('\r'), QChar(0x240D));
    return shown;
}

} // namespace

LogView::LogView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(RefreshIntervalMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &LogView::Refresh);
}

void LogView::Append(const QString& text, LogColour colour)
{
    store_.Append(text, colour);
    if (!refreshTimer_.isActive())
        refreshTimer_.start();
}

void LogView::Refresh()
{
    UpdateScrollBars();
    // Like a terminal: the newest text is in view after every append.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
}

int LogView::LineHeight() const
{
    return fontMetrics().lineSpacing();
}

void LogView::UpdateScrollBars()
{
    const int visibleLines = std::max(1, (viewport()->height() - 2 * Margin) / LineHeight());
    const qsizetype lines = store_.LineCount();
    verticalScrollBar()->setRange(0, int(std::max<qsizetype>(0, lines - visibleLines)));
    verticalScrollBar()->setPageStep(visibleLines);
    verticalScrollBar()->setSingleStep(1);
    const qsizetype width = store_.LongestLineBytes() * fontMetrics().averageCharWidth() + 2 * Margin;
    horizontalScrollBar()->setRange(0, int(std::clamp<qsizetype>(width - viewport()->width(), 0, 1 << 24)));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth() * 4);
}

void LogView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void LogView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = LineHeight();
    const qsizetype first = verticalScrollBar()->value();
    const int x0 = Margin - horizontalScrollBar()->value();
    int y = Margin;
    for (qsizetype line = first; line < store_.LineCount() && y < viewport()->height(); ++line) {
        int x = x0;
        for (const auto& segment : store_.LineSegments(line)) {
            const QString shown = Drawable(segment.text);
            painter.setPen(ColourOf(segment.colour));
            painter.drawText(x, y + metrics.ascent(), shown);
            x += metrics.horizontalAdvance(shown);
        }
        y += lineHeight;
    }
}
