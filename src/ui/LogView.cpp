/*
 * Shows a growing, coloured log in a scroll area that paints its own lines and supports a caret
 * and a selection made with the mouse and keys. Append and AppendUtf8 only add to store_ and arm a
 * single-shot timer, so bursts of appends cause one Refresh per interval. Refresh updates the
 * scroll bars, follows the end if the view was there, and reports new text to accessibility.
 * Selection positions are absolute character positions in the store, from CharBase to CharEnd;
 * accessibility events get them relative to CharBase. A context menu copies, selects all and saves
 * the whole log to a file.
 */
#include "LogView.h"

#include "ui/Accessibility.h"
#include "util/WireText.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>

namespace {

// Milliseconds from the first pending append to the Refresh that shows it.
constexpr int RefreshIntervalMs = 100;
constexpr int Margin = 2;

// Black and any colour the switch does not list are drawn black.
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

// Tabs are drawn as four spaces and carriage returns as a visible symbol, so every width
// calculation must use the same conversion as painting.
QString Drawable(const QString& text)
{
    QString shown = PrintableText(text);
    shown.replace(QLatin1Char('\t'), QLatin1String("    "));
    shown.replace(QLatin1Char('\r'), QChar(0x240D));
    return shown;
}

// Letters, digits and _ @ . - count as word characters, so a double click selects an address or a
// dotted name as a single word.
bool IsWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('.')
        || c == QLatin1Char('-');
}

} // namespace

LogView::LogView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    InstallAccessibleInterfaces();
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(RefreshIntervalMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &LogView::Refresh);
}

void LogView::Append(const QString& text, LogColour colour)
{
    store_.Append(text, colour);
    // Not restarted when running, so a stream of appends cannot postpone the refresh indefinitely.
    if (!refreshTimer_.isActive())
        refreshTimer_.start();
}

void LogView::AppendUtf8(QByteArrayView text, LogColour colour)
{
    store_.AppendUtf8(text, colour);
    if (!refreshTimer_.isActive())
        refreshTimer_.start();
}

void LogView::Refresh()
{
    // Like a terminal: the newest text comes into view only while the view
    // is at the end; a reader further up keeps their place (the lines above
    // it that went past the bound move it up).
    QScrollBar* bar = verticalScrollBar();
    // Read before the range changes, since UpdateScrollBars moves the maximum.
    const bool atEnd = bar->value() >= bar->maximum();
    // The store counts lines dropped in total; the difference since the last refresh is how far
    // the reader's text moved up, e.g. value 50 with 3 new drops becomes 47.
    const qsizetype dropped = store_.DroppedLines() - shownDroppedLines_;
    shownDroppedLines_ = store_.DroppedLines();
    UpdateScrollBars();
    bar->setValue(atEnd ? bar->maximum() : int(std::max<qsizetype>(0, bar->value() - dropped)));
    viewport()->update();
    // Announced the way a text box announces inserted text.
    if (store_.CharEnd() > announcedEnd_ && listening_()) {
        // Text before CharBase was dropped after it was appended, so the announcement starts no
        // earlier than the first kept character.
        const qsizetype from = std::max(announcedEnd_, store_.CharBase());
        QAccessibleTextInsertEvent event(this, int(from - store_.CharBase()), store_.TextBetween(from, store_.CharEnd()));
        notify_(&event);
    }
    // Updated even when nobody listens, so later text is not announced as new all at once.
    announcedEnd_ = store_.CharEnd();
}

int LogView::LineHeight() const
{
    return fontMetrics().lineSpacing();
}

int LogView::VisibleLines() const
{
    // At least one line, even when the viewport is shorter than a line, so page steps and
    // scrolling always move.
    return std::max(1, (viewport()->height() - 2 * Margin) / LineHeight());
}

void LogView::UpdateScrollBars()
{
    const int visibleLines = VisibleLines();
    const qsizetype lines = store_.LineCount();
    // The value is the first line drawn; e.g. 100 lines with 20 visible give values 0 to 80.
    verticalScrollBar()->setRange(0, int(std::max<qsizetype>(0, lines - visibleLines)));
    verticalScrollBar()->setPageStep(visibleLines);
    verticalScrollBar()->setSingleStep(1);
    // An estimate from the longest line's byte count and the average character width, clamped so
    // it fits in an int.
    const qsizetype width = store_.LongestLineBytes() * fontMetrics().averageCharWidth() + 2 * Margin;
    horizontalScrollBar()->setRange(0, int(std::clamp<qsizetype>(width - viewport()->width(), 0, 1 << 24)));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth() * 4);
}

void LogView::resizeEvent(QResizeEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    // Read before the base class resizes, so a view at the end stays at the end after the visible
    // line count changes.
    const bool atEnd = bar->value() >= bar->maximum();
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    if (atEnd)
        bar->setValue(bar->maximum());
}

int LogView::XOfColumn(const QString& lineText, qsizetype column) const
{
    // Converts the text before the column with Drawable, so a tab counts as four spaces as it does
    // when painted.
    return Margin - horizontalScrollBar()->value() + fontMetrics().horizontalAdvance(Drawable(lineText.left(column)));
}

void LogView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = LineHeight();
    const qsizetype first = verticalScrollBar()->value();
    const int x0 = Margin - horizontalScrollBar()->value();
    const qsizetype selectionStart = SelectionStart();
    const qsizetype selectionEnd = SelectionEnd();
    int y = Margin;
    for (qsizetype line = first; line < store_.LineCount() && y < viewport()->height(); ++line) {
        const auto segments = store_.LineSegments(line);
        // Draws the line's segments left to right, each in its own colour or, for the selected
        // pass, all in the highlight text colour.
        const auto drawLine = [&](bool selected) {
            int x = x0;
            for (const auto& segment : segments) {
                const QString shown = Drawable(segment.text);
                painter.setPen(selected ? palette().color(QPalette::HighlightedText) : ColourOf(segment.colour));
                painter.drawText(x, y + metrics.ascent(), shown);
                x += metrics.horizontalAdvance(shown);
            }
        };
        // The selected part of the line, its line end shown as a blank.
        const qsizetype lineStart = store_.LineCharStart(line);
        const qsizetype lineEnd = LineEndPosition(line);
        QRect selected;
        // Selection covering part of this line; the <= lineEnd test lets a selection that starts
        // at the line end, or takes only the line end of an empty line, still show.
        if (selectionStart < selectionEnd && selectionStart <= lineEnd && selectionEnd > lineStart) {
            const QString text = store_.LineText(line);
            const int left = XOfColumn(text, std::max(selectionStart, lineStart) - lineStart);
            int right = XOfColumn(text, std::min(selectionEnd, lineEnd) - lineStart);
            // When the selection goes past the line end, a space's width is added to show the line
            // end as selected.
            if (selectionEnd > lineEnd)
                right += metrics.horizontalAdvance(QLatin1Char(' '));
            selected = QRect(left, y, right - left, lineHeight);
            painter.fillRect(selected, palette().color(QPalette::Highlight));
        }
        // Drawn normally first, then the selected part is drawn again clipped to the highlight, so
        // the selected text gets the highlight text colour.
        drawLine(false);
        // The caret, where keys move it, while the log has the focus.
        const qsizetype caret = CursorPosition();
        if (hasFocus() && caret >= lineStart && caret <= lineEnd) {
            const int x = XOfColumn(store_.LineText(line), caret - lineStart);
            painter.fillRect(QRect(x, y, 1, lineHeight), palette().color(QPalette::Text));
        }
        if (!selected.isEmpty()) {
            painter.save();
            painter.setClipRect(selected);
            drawLine(true);
            painter.restore();
        }
        y += lineHeight;
    }
}

// ---------------------------------------------------------------------------
// Positions and selection

qsizetype LogView::LineEndPosition(qsizetype line) const
{
    // The line end position is just past the line's last character.
    return store_.LineCharStart(line) + store_.LineText(line).size();
}

qsizetype LogView::PositionAt(const QPoint& point) const
{
    // An empty log has a single position.
    if (store_.LineCount() == 0)
        return store_.CharBase();
    // The row under the point, clamped into the existing lines, so a click below the last line
    // lands on the last line.
    const qsizetype line = std::clamp<qsizetype>(verticalScrollBar()->value() + (point.y() - Margin) / LineHeight(), 0,
                                                 store_.LineCount() - 1);
    const QString text = store_.LineText(line);
    int x = Margin - horizontalScrollBar()->value();
    qsizetype column = 0;
    for (; column < text.size(); ++column) {
        const int width = fontMetrics().horizontalAdvance(Drawable(text.mid(column, 1)));
        // A click left of a character's middle lands before it; e.g. a character 8 wide starting
        // at x 2 takes clicks up to x 5 as column 0.
        if (point.x() < x + width / 2)
            break;
        x += width;
    }
    return store_.LineCharStart(line) + column;
}

QRect LogView::CharacterRect(qsizetype position) const
{
    const qsizetype line = store_.LineAt(position);
    const QString text = store_.LineText(line);
    // Positions past the line's text are treated as its line end, whose rectangle is an average
    // character wide.
    const qsizetype column = std::min<qsizetype>(position - store_.LineCharStart(line), text.size());
    const int left = XOfColumn(text, column);
    const int width = column < text.size() ? fontMetrics().horizontalAdvance(Drawable(text.mid(column, 1)))
                                           : fontMetrics().averageCharWidth();
    // Relative to the first line drawn, so lines scrolled above get a negative top.
    const int top = Margin + int(line - verticalScrollBar()->value()) * LineHeight();
    return QRect(left, top, width, LineHeight());
}

void LogView::ScrollToLine(qsizetype line)
{
    QScrollBar* bar = verticalScrollBar();
    // Scrolls only as far as needed: up until the line is the first shown, or down until it is the
    // last shown.
    if (line < bar->value())
        bar->setValue(int(line));
    else if (line >= bar->value() + VisibleLines())
        bar->setValue(int(line - VisibleLines() + 1));
}

QString LogView::SelectedText() const
{
    return store_.TextBetween(SelectionStart(), SelectionEnd());
}

void LogView::SetSelection(qsizetype anchor, qsizetype cursor)
{
    // Clamped so stale positions from dropped lines or a point past the end cannot leave the
    // stored text.
    anchor_ = std::clamp(anchor, store_.CharBase(), store_.CharEnd());
    cursor_ = std::clamp(cursor, store_.CharBase(), store_.CharEnd());
    SelectionChanged();
}

void LogView::SelectAll()
{
    SetSelection(store_.CharBase(), store_.CharEnd());
}

void LogView::CopySelection() const
{
    if (SelectionStart() < SelectionEnd())
        QApplication::clipboard()->setText(SelectedText());
}

void LogView::SelectionChanged()
{
    viewport()->update();
    // As a text box does: the caret's move, so that the line it reached is
    // read, and the selection when there is one.
    const int caret = int(CursorPosition() - store_.CharBase());
    QAccessibleTextCursorEvent moved(this, caret);
    notify_(&moved);
    if (SelectionStart() < SelectionEnd()) {
        QAccessibleTextSelectionEvent event(this, int(SelectionStart() - store_.CharBase()),
                                            int(SelectionEnd() - store_.CharBase()));
        event.setCursorPosition(caret);
        notify_(&event);
    }
}

void LogView::MoveCursor(qsizetype position, bool extend)
{
    // Clamped before use, so Left at the very start or Right at the very end stays put.
    position = std::clamp(position, store_.CharBase(), store_.CharEnd());
    // With Shift held the anchor stays, so the selection grows from it; otherwise the selection
    // collapses to the new position.
    SetSelection(extend ? anchor_ : position, position);
    ScrollToLine(store_.LineAt(position));
}

// ---------------------------------------------------------------------------
// Mouse and keys

void LogView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const qsizetype position = PositionAt(event->position().toPoint());
    // Shift-click extends from the existing anchor; a plain click puts anchor and caret at the
    // clicked place.
    SetSelection((event->modifiers() & Qt::ShiftModifier) ? anchor_ : position, position);
}

void LogView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    // Dragging past the top or bottom scrolls along.
    if (point.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The anchor stays where the press set it; only the caret end follows the mouse.
    SetSelection(anchor_, PositionAt(point));
}

void LogView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const qsizetype position = PositionAt(event->position().toPoint());
    const qsizetype line = store_.LineAt(position);
    const QString text = store_.LineText(line);
    // Scans outward from the clicked column over word characters on this line only.
    qsizetype start = position - store_.LineCharStart(line);
    qsizetype end = start;
    while (start > 0 && IsWordCharacter(text.at(start - 1)))
        --start;
    while (end < text.size() && IsWordCharacter(text.at(end)))
        ++end;
    SetSelection(store_.LineCharStart(line) + start, store_.LineCharStart(line) + end);
}

void LogView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // Ctrl with Home or End goes to the start or end of the whole log instead of the line.
    const bool wholeText = event->modifiers() & Qt::ControlModifier;
    const qsizetype cursor = CursorPosition();
    const qsizetype line = store_.LineAt(cursor);
    const qsizetype column = cursor - store_.LineCharStart(line);
    // Keeps the caret's column on another line, clamped to that line's end and to the existing
    // lines; e.g. column 30 on a 12-character line lands at its end.
    const auto onLine = [&](qsizetype target) {
        target = std::clamp<qsizetype>(target, 0, store_.LineCount() - 1);
        return std::min(store_.LineCharStart(target) + column, LineEndPosition(target));
    };
    switch (event->key()) {
    case Qt::Key_Left:
        // From a line's start to the previous line's end, over its line end.
        MoveCursor(cursor == store_.LineCharStart(line) && line > 0 ? LineEndPosition(line - 1) : cursor - 1, extend);
        return;
    case Qt::Key_Right:
        // The caret moves from a line's end to the next line's start in one step.
        MoveCursor(cursor >= LineEndPosition(line) && line + 1 < store_.LineCount() ? store_.LineCharStart(line + 1)
                                                                                  : cursor + 1,
                   extend);
        return;
    case Qt::Key_Up:
        MoveCursor(onLine(line - 1), extend);
        return;
    case Qt::Key_Down:
        MoveCursor(onLine(line + 1), extend);
        return;
    case Qt::Key_PageUp:
        // Page keys move by the number of lines visible, keeping the column.
        MoveCursor(onLine(line - VisibleLines()), extend);
        return;
    case Qt::Key_PageDown:
        MoveCursor(onLine(line + VisibleLines()), extend);
        return;
    case Qt::Key_Home:
        MoveCursor(wholeText ? store_.CharBase() : store_.LineCharStart(line), extend);
        return;
    case Qt::Key_End:
        MoveCursor(wholeText ? store_.CharEnd() : LineEndPosition(line), extend);
        return;
    default:
        // Other keys go to the base class, which scrolls for keys it handles.
        QAbstractScrollArea::keyPressEvent(event);
    }
}

// ---------------------------------------------------------------------------
// Context menu and saving

QMenu* LogView::CreateContextMenu()
{
    // Made anew for each opening, so the Copy entry is enabled only while something is selected.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("LogMenu"));
    //: The access keys (&) of the log's menu are unique within the menu.
    QAction* copy = menu->addAction(tr("&Kopieren"), this, [this] { CopySelection(); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(SelectionStart() < SelectionEnd());
    menu->addAction(tr("&Alles markieren"), this, [this] { SelectAll(); })->setShortcut(QKeySequence::SelectAll);
    menu->addSeparator();
    menu->addAction(tr("Protokoll &speichern unter ..."), this, [this] { SaveAs(); });
    return menu;
}

void LogView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu();
    // The menu deletes itself when closed, since popup returns at once.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void LogView::SaveAs()
{
    // A chooser set on the view replaces the file dialog; an empty path means the choice was
    // cancelled.
    const QString path = saveFileChooser_
        ? saveFileChooser_()
        : QFileDialog::getSaveFileName(this, tr("Protokoll speichern unter"),
                                       //: The file name the save dialog suggests
                                       tr("mailvane-protokoll.txt"),
                                       tr("Textdateien (*.txt);;Alle Dateien (*)"));
    if (path.isEmpty())
        return;
    // The log never holds the password: commands show it as "<hidden>".
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and only replaces the target on commit, so a failed
    // save leaves any existing file unchanged.
    if (file.open(QIODevice::WriteOnly) && file.write(store_.Text().toUtf8()) >= 0 && file.commit())
        return;
    // Without an error reporter set, a failed save is silent.
    if (reportError_)
        //: %1 the file, %2 the system's reason
        reportError_(tr("Das Protokoll konnte nicht in „%1“ gespeichert werden: %2")
                         .arg(PrintableText(path), file.errorString()));
}
