/*
 * Gives the log view, and a few of the program's own widget classes, accessible interfaces for
 * screen readers and other assistive tools. Factory, installed once by
 * InstallAccessibleInterfaces, chooses one by class name. LogViewAccessible answers text queries
 * from the view's ProtocolLogStore. It converts between the store's absolute character positions
 * and the zero-based offsets the accessibility interface uses.
 */
#include "Accessibility.h"

#include "ui/LogView.h"

#include <QAccessibleWidget>
#include <QScrollBar>

#include <limits>
#include <mutex>

namespace {

// The log as a read-only text box presents itself. Offsets count from the
// first character the log still keeps.
class LogViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    // Presented as an edit field; state() marks it read-only, so tools offer reading and selecting
    // but not typing.
    explicit LogViewAccessible(LogView* view)
        : QAccessibleWidget(view, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Without this, tools asking for the text interface would not find the methods below.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        state.focusable = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        // The whole kept log is the value.
        if (kind == QAccessible::Value)
            return Store().Text();
        return QAccessibleWidget::text(kind);
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // Only selection 0 exists, and an empty selection reports none, with both offsets 0.
        if (selectionIndex == 0 && View()->SelectionStart() < View()->SelectionEnd()) {
            *startOffset = Offset(View()->SelectionStart());
            *endOffset = Offset(View()->SelectionEnd());
        }
    }
    int selectionCount() const override { return View()->SelectionStart() < View()->SelectionEnd() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    // Collapses the selection onto the cursor.
    void removeSelection(int) override { View()->SetSelection(View()->CursorPosition(), View()->CursorPosition()); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        View()->SetSelection(Position(startOffset), Position(endOffset));
    }
    int cursorPosition() const override { return Offset(View()->CursorPosition()); }
    void setCursorPosition(int position) override { View()->SetSelection(Position(position), Position(position)); }
    QString text(int startOffset, int endOffset) const override
    {
        return Store().TextBetween(Position(startOffset), Position(endOffset));
    }
    int characterCount() const override { return Offset(Store().CharEnd()); }
    QRect characterRect(int offset) const override
    {
        // The view gives the rectangle in viewport coordinates; tools expect screen coordinates.
        const QRect rect = View()->CharacterRect(Position(offset));
        return QRect(View()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Offset(View()->PositionAt(View()->viewport()->mapFromGlobal(point)));
    }
    // Scrolls to the line holding the start; the end offset is not used.
    void scrollToSubstring(int startIndex, int) override { View()->ScrollToLine(Store().LineAt(Position(startIndex))); }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

    // Lines without taking the whole text apart: a long log has many.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
        const qsizetype line = Store().LineAt(Position(offset));
        const qsizetype start = Store().LineCharStart(line);
        const qsizetype end = line + 1 < Store().LineCount() ? Store().LineCharStart(line + 1) : Store().CharEnd();
        *startOffset = Offset(start);
        *endOffset = Offset(end);
        return Store().TextBetween(start, end);
    }

private:
    LogView* View() const { return static_cast<LogView*>(widget()); }
    const ProtocolLogStore& Store() const { return View()->Store(); }
    int Offset(qsizetype position) const
    {
        // Clamped because the interface counts in int while the store counts in qsizetype.
        return int(std::min<qsizetype>(position - Store().CharBase(), std::numeric_limits<int>::max()));
    }
    // A negative offset is taken as the first kept character.
    qsizetype Position(int offset) const { return Store().CharBase() + std::max(offset, 0); }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("LogView"))
        return new LogViewAccessible(static_cast<LogView*>(object));
    // A top-level widget of its own class is otherwise announced as a
    // "filler"; its name is the window title.
    if (className == QLatin1String("MainWindow"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    // The list's notice of a changed mark is read as a notification.
    if (className == QLatin1String("MarkNotice"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    // The time-out bar is an indicator without a value: nothing to announce.
    if (className == QLatin1String("TimeOutBar"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Indicator);
    // Returning nullptr lets Qt's own factories serve every other class.
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    static std::once_flag once;
    // Repeated calls install the factory only once.
    std::call_once(once, [] { QAccessible::installFactory(Factory); });
}
