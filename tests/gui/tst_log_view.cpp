// The protocol log as a text box: selection by keys and mouse, copy, select
// all of a long log, saving, following the end only while at the end, and
// the accessible text interface.
#include "ui/LogView.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString KnownLog = QStringLiteral("--> SEND(1001): USER anna\r\n<-- RECEIVED: +OK Grüße\r\n     [ Postfach akzeptiert ]\r\n");

// A log view on screen (offscreen) with the known log in its three colours.
struct Shown {
    LogView view;
    Shown()
    {
        view.resize(400, 120);
        view.show();
        view.Append(QStringLiteral("--> SEND(1001): USER anna\r\n"), LogColour::Red);
        view.Append(QStringLiteral("<-- RECEIVED: +OK Grüße\r\n"), LogColour::Blue);
        view.Append(QStringLiteral("     [ Postfach akzeptiert ]\r\n"), LogColour::Black);
        // The wait lets the view's delayed repaint run, so character positions and scroll bars are
        // valid before any test uses them.
        QTest::qWait(150); // the gathered repaint
    }
    // The point is moved 2 px left of the character's centre, so it falls on the left half of that
    // character.
    QPoint PointOf(qsizetype position) const { return view.CharacterRect(position).center() - QPoint(2, 0); }
};

QString Clipboard()
{
    return QApplication::clipboard()->text();
}

} // namespace

class LogViewTest : public QObject
{
    Q_OBJECT

private slots:
    void selectionByKeysAndCopy()
    {
        Shown shown;
        LogView& view = shown.view;
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        // Ctrl+Home and then two Shift+Down select two whole lines, so the copied text includes
        // both CR LF pairs.
        QCOMPARE(Clipboard(), QStringLiteral("--> SEND(1001): USER anna\r\n<-- RECEIVED: +OK Grüße\r\n"));

        // Shift with Left and End: from the middle of line 2 to its end.
        QTest::keyClick(&view, Qt::Key_Up); // moves the cursor to line 2, column 0, no selection
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(&view, Qt::Key_Right);
        QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(view.SelectedText(), QStringLiteral("RECEIVED: +OK Grüße"));
        // Shift+Left shrinks the selection by one character, dropping the final "e".
        QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(view.SelectedText(), QStringLiteral("RECEIVED: +OK Grüß"));

        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Clipboard(), KnownLog);
    }

    // The caret moved by keys is told as a text box tells it, so a screen
    // reader reads the line it reached; a selection is told as well.
    void caretMovesAreAnnounced()
    {
        Shown shown;
        LogView& view = shown.view;
        QList<QPair<QAccessible::Event, int>> events;
        // Caret events record the caret position and selection events record the selection end, so
        // both kinds can be compared as plain numbers.
        view.SetAccessibilityNotifier([&events](QAccessibleEvent* event) {
            if (event->type() == QAccessible::TextCaretMoved)
                events.append({event->type(), static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition()});
            else if (event->type() == QAccessible::TextSelectionChanged)
                events.append({event->type(), static_cast<QAccessibleTextSelectionEvent*>(event)->selectionEnd()});
        });
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_Down);
        // The first line with CR LF is 27 characters long, so Down from offset 0 puts the caret at
        // 27.
        const int line2 = int(QStringLiteral("--> SEND(1001): USER anna\r\n").size());
        QCOMPARE(events.last(), qMakePair(QAccessible::TextCaretMoved, line2));
        events.clear();
        QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
        const int end2 = line2 + int(QStringLiteral("<-- RECEIVED: +OK Grüße").size());
        QCOMPARE(events, (QList<QPair<QAccessible::Event, int>> {{QAccessible::TextCaretMoved, end2},
                                                                  {QAccessible::TextSelectionChanged, end2}}));
    }

    // New text is told as a text box tells an insertion: once, all of it,
    // at the position where it starts.
    void insertedTextIsAnnounced()
    {
        Shown shown;
        LogView& view = shown.view;
        QList<QPair<int, QString>> inserted;
        view.SetAccessibilityNotifier([&inserted](QAccessibleEvent* event) {
            if (event->type() == QAccessible::TextInserted) {
                const auto* insertion = static_cast<QAccessibleTextInsertEvent*>(event);
                inserted.append({insertion->changePosition(), insertion->textInserted()});
            }
        });
        view.Append(QStringLiteral("--> SEND(1002): PASS ****\r\n"), LogColour::Red);
        view.Append(QStringLiteral("<-- RECEIVED: +OK Ölpost\r\n"), LogColour::Blue);
        // Both appends fall inside the same waiting period, so a single TextInserted event is
        // expected. It starts at 82, the old length, and carries both lines together.
        QTest::qWait(150); // the gathered refresh
        QCOMPARE(inserted, (QList<QPair<int, QString>> {
                               {int(KnownLog.size()),
                                QStringLiteral("--> SEND(1002): PASS ****\r\n<-- RECEIVED: +OK Ölpost\r\n")}}));
    }

    void selectionByMouse()
    {
        Shown shown;
        LogView& view = shown.view;
        QWidget* area = view.viewport();
        // Drag from "USER" on line 1 to after "+OK" on line 2.
        const qsizetype user = KnownLog.indexOf(QLatin1String("USER"));
        // user is 16 and afterOk is 44, the space before "Grüße". The expected selection is
        // therefore the 28 characters "USER anna\r\n<-- RECEIVED: +OK".
        const qsizetype afterOk = KnownLog.indexOf(QStringLiteral(" Grüße"));
        QTest::mousePress(area, Qt::LeftButton, {}, shown.PointOf(user));
        // The move is built by hand so that it carries the held left button, which is what makes
        // it a drag rather than a plain hover.
        QMouseEvent move(QEvent::MouseMove, shown.PointOf(afterOk), area->mapToGlobal(shown.PointOf(afterOk)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
        QTest::mouseRelease(area, Qt::LeftButton, {}, shown.PointOf(afterOk));
        QCOMPARE(view.SelectedText(), KnownLog.mid(user, afterOk - user));

        // Shift-click extends to the start of line 3.
        const qsizetype line3 = KnownLog.indexOf(QLatin1String("     ["));
        QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, shown.PointOf(line3) + QPoint(1, 0));
        QCOMPARE(view.SelectedText(), KnownLog.mid(user, line3 - user));

        // A double click takes the word.
        QTest::mouseDClick(area, Qt::LeftButton, {}, shown.PointOf(KnownLog.indexOf(QLatin1String("akzeptiert")) + 3));
        QCOMPARE(view.SelectedText(), QStringLiteral("akzeptiert"));
    }

    void contextMenuCopiesAndSavesTheSameText()
    {
        Shown shown;
        LogView& view = shown.view;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("protokoll.txt"));
        view.SetSaveFileChooser([&path] { return path; });
        // The caller owns the returned menu and deletes it below.
        QMenu* menu = view.CreateContextMenu();
        const QList<QAction*> actions = menu->actions();
        QStringList texts;
        for (QAction* action : actions) {
            if (!action->isSeparator())
                texts.append(action->text());
        }
        QCOMPARE(texts, (QStringList {"&Kopieren", "&Alles markieren", "Protokoll &speichern unter ..."}));
        QVERIFY(!actions.at(0)->isEnabled()); // nothing selected yet
        actions.at(1)->trigger();
        delete menu;
        // A new menu is created after Select all, because the copy entry of the first menu was
        // disabled when there was no selection.
        menu = view.CreateContextMenu();
        QVERIFY(menu->actions().at(0)->isEnabled());
        menu->actions().at(0)->trigger();
        // Index 3 is the save entry. Only three of the menu's entries are not separators, so one
        // index is taken by a separator.
        menu->actions().at(3)->trigger();
        delete menu;
        QCOMPARE(Clipboard(), KnownLog);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(saved.readAll()), Clipboard());

        QStringList errors;
        view.SetErrorReporter([&errors](const QString& text) { errors.append(text); });
        // The folder "fehlt" is never created, so saving fails and the reporter must receive
        // exactly one message.
        view.SetSaveFileChooser([&dir] { return dir.filePath(QStringLiteral("fehlt/protokoll.txt")); });
        view.SaveAs();
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().startsWith(QStringLiteral("Das Protokoll konnte nicht in „")));
    }

    void selectAllOfALongLog()
    {
        LogView view;
        view.resize(400, 120);
        view.show();
        QString expected;
        // 100000 lines in alternating colours test that Select all and Copy work on a long log.
        for (int i = 0; i < 100000; ++i) {
            const QString line = QStringLiteral("<-- RECEIVED: +OK %1 4711\r\n").arg(i);
            view.Append(line, i % 2 ? LogColour::Blue : LogColour::Red);
            expected += line;
        }
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        // The sizes are compared first so a mismatch shows in the output. QVERIFY then compares
        // the full text without printing both long strings.
        QCOMPARE(Clipboard().size(), expected.size());
        QVERIFY(Clipboard() == expected);
    }

    // New text is followed only while the view is at the end.
    void followsOnlyAtTheEnd()
    {
        LogView view;
        view.resize(400, 120);
        view.show();
        const auto appendLines = [&view](int count) {
            for (int i = 0; i < count; ++i)
                view.Append(QStringLiteral("Zeile %1\r\n").arg(i), LogColour::Black);
            // The wait lets the view's delayed update adjust the scroll bar before its value is
            // read.
            QTest::qWait(150);
        };
        QScrollBar* bar = view.verticalScrollBar();
        appendLines(200);
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());

        // A value of 10 is far from the maximum after 200 lines, so the view must not follow the
        // new text.
        bar->setValue(10); // the user scrolled up to read
        appendLines(200);
        QCOMPARE(bar->value(), 10);

        bar->setValue(bar->maximum()); // and back down
        appendLines(200);
        QCOMPARE(bar->value(), bar->maximum());
    }

    void accessibleTextInterface()
    {
        Shown shown;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&shown.view);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QVERIFY(accessible->state().readOnly && accessible->state().multiLine);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), int(KnownLog.size()));
        QCOMPARE(text->text(0, text->characterCount()), KnownLog);
        int start = -1;
        int end = -1;
        const int inLine2 = int(KnownLog.indexOf(QStringLiteral("Grüße")));
        QCOMPARE(text->textAtOffset(inLine2, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("<-- RECEIVED: +OK Grüße\r\n"));
        QCOMPARE(start, int(KnownLog.indexOf(QLatin1String("<--"))));

        // inLine2 is 45, where "Grüße" begins. Selection number 0 is set from 45 to 50, which is
        // exactly that word.
        text->setSelection(0, inLine2, inLine2 + 5);
        QCOMPARE(shown.view.SelectedText(), QStringLiteral("Grüße"));
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(end - start, 5);
        // offsetAtPoint takes screen coordinates, hence mapToGlobal. The extra pixel still leaves
        // the point on the character's left half, so the expected offset is 45.
        QCOMPARE(text->offsetAtPoint(shown.view.viewport()->mapToGlobal(shown.PointOf(inLine2) + QPoint(1, 0))),
                 inLine2);
    }
};

QTEST_MAIN(LogViewTest)
#include "tst_log_view.moc"
