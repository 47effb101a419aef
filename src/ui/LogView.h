#pragma once

#include "log/ProtocolLogStore.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QTimer>

#include <functional>

class QMenu;

// The coloured protocol log. It draws only the lines in view from the compact
// store, so a long run neither slows appending down nor fills memory with
// layout data. Repaints are gathered: the eye needs a few per second, not one
// per reply. Server text is drawn as plain text, control characters as symbols.
//
// Like a read-only text box it can be selected (mouse, Shift with the
// navigation keys, Ctrl+A), copied (Ctrl+C, context menu) and saved on the
// user's request; it follows new text only while it is scrolled to the end.
// Positions are the store's character positions, which stay valid when the
// oldest text goes.
class LogView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit LogView(QWidget* parent = nullptr);

    void Append(const QString& text, LogColour colour);
    // Text that is ASCII throughout, given as its bytes.
    void AppendUtf8(QByteArrayView text, LogColour colour);
    const ProtocolLogStore& Store() const { return store_; }

    qsizetype SelectionStart() const { return std::max(std::min(anchor_, cursor_), store_.CharBase()); }
    qsizetype SelectionEnd() const { return std::max(std::max(anchor_, cursor_), store_.CharBase()); }
    qsizetype CursorPosition() const { return std::max(cursor_, store_.CharBase()); }
    QString SelectedText() const;
    void SetSelection(qsizetype anchor, qsizetype cursor);
    void SelectAll();
    void CopySelection() const;

    // "Protokoll speichern unter ...": the file comes from a file dialog
    // unless a test supplies it; failures go to the reporter.
    void SaveAs();
    void SetSaveFileChooser(std::function<QString()> chooser) { saveFileChooser_ = std::move(chooser); }
    void SetErrorReporter(std::function<void(const QString&)> reporter) { reportError_ = std::move(reporter); }
    // Where the events for assistive technology go; tests record them, and
    // so always listen.
    void SetAccessibilityNotifier(std::function<void(QAccessibleEvent*)> notify)
    {
        notify_ = std::move(notify);
        listening_ = [] { return true; };
    }
    // The context menu, built on demand (tests trigger its actions).
    QMenu* CreateContextMenu();

    // For the accessible interface: where a position is drawn, and which
    // position is drawn at a point of the viewport.
    QRect CharacterRect(qsizetype position) const;
    qsizetype PositionAt(const QPoint& viewportPoint) const;
    void ScrollToLine(qsizetype line);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Refresh();
    void UpdateScrollBars();
    int LineHeight() const;
    int VisibleLines() const;
    int XOfColumn(const QString& lineText, qsizetype column) const;
    void MoveCursor(qsizetype position, bool extend);
    qsizetype LineEndPosition(qsizetype line) const;
    void SelectionChanged();

    ProtocolLogStore store_;
    QTimer refreshTimer_;
    qsizetype anchor_ = 0;
    qsizetype cursor_ = 0;
    qsizetype shownDroppedLines_ = 0;
    qsizetype announcedEnd_ = 0; // new text up to here was announced to assistive technology
    std::function<QString()> saveFileChooser_;
    std::function<void(const QString&)> reportError_;
    // Whether anyone hears the events: announcing new text decodes all of
    // it once more, which a large listing should not pay for nobody.
    std::function<bool()> listening_ = [] { return QAccessible::isActive(); };
    std::function<void(QAccessibleEvent*)> notify_ = [](QAccessibleEvent* event) {
        if (QAccessible::isActive())
            QAccessible::updateAccessibility(event);
    };
};
