/*
 * Tests the marking modes, the toggling of marks on selected rows and sorting by header clicks on
 * a message table. Fill builds a table from two strings of '0' and '1', one character per row, and
 * Marks and Selection read the flags back the same way, so each case reads as a picture of the
 * table before and after. Each modes case runs twice: once in number order, and once with
 * ApplyMarking on the table sorted by size before it is read back by number. headerClicksSort
 * drives one ColumnSorter through a chain of clicks, and each expectation depends on the state the
 * earlier clicks leave.
 */
#include "TableTexts.h"
#include "messages/ColumnSorter.h"
#include "messages/Marking.h"
#include "messages/MessageTable.h"

#include <QTest>

namespace {

// "101" style strings for the marks and the selection of all rows, top to bottom.
QString Marks(const MessageTable& table)
{
    QString flags;
    // Positions count from 1 up to NumberOfRows, so the string has one character per row.
    for (int position = 1; position <= table.NumberOfRows(); ++position)
        flags += table.IsMarked(position) ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
}

QString Selection(const MessageTable& table)
{
    QString flags;
    for (int position = 1; position <= table.NumberOfRows(); ++position)
        flags += table.IsSelected(position) ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
}

void Fill(MessageTable& table, const QString& marks, const QString& selection)
{
    // Emptied first so that modes can fill the same table again for its sorted run.
    table.RemoveAllRows();
    for (int position = 1; position <= marks.size(); ++position) {
        // Each row gets a size of 1000 - position, which falls as the position rises (999, 998,
        // 997, 996 for four rows), so sorting by size reverses the rows; selection must be at
        // least as long as marks.
        table.AddRow(position, {position, 1000 - position, {}});
        table.SetMarked(position, marks.at(position - 1) == QLatin1Char('1'));
        table.SetSelected(position, selection.at(position - 1) == QLatin1Char('1'));
    }
}

} // namespace

class MarkingTest : public QObject
{
    Q_OBJECT

private slots:
    void modes_data()
    {
        QTest::addColumn<MarkingMode>("mode");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("expectedMarks");
        QTest::addColumn<QString>("expectedSelection");
        // ClearSelection leaves the marks 0101 as they are and empties the selection.
        QTest::newRow("ClearSelection") << MarkingMode::ClearSelection << "0101" << "0011" << "0101" << "0000";
        QTest::newRow("SelectAll") << MarkingMode::SelectAll << "0101" << "0011" << "0101" << "1111";
        QTest::newRow("InvertSelection") << MarkingMode::InvertSelection << "0101" << "0011" << "0101" << "1100";
        // MarkSelection only adds marks on selected rows: marks 0101 with selection 0011 become
        // 0111, and the selection stays.
        QTest::newRow("MarkSelection") << MarkingMode::MarkSelection << "0101" << "0011" << "0111" << "0011";
        QTest::newRow("MarkSelection, nothing selected") << MarkingMode::MarkSelection << "0101" << "0000" << "0101" << "0000";
        QTest::newRow("MarkSelection, all selected") << MarkingMode::MarkSelection << "0101" << "1111" << "1111" << "1111";
        // ClearMarks removes every mark, 0111 becoming 0000, and keeps the selection.
        QTest::newRow("ClearMarks") << MarkingMode::ClearMarks << "0111" << "0011" << "0000" << "0011";
        // Values outside the enum must leave both the marks and the selection unchanged.
        QTest::newRow("unknown mode") << MarkingMode(99) << "0101" << "0011" << "0101" << "0011";
        QTest::newRow("mode -1") << MarkingMode(-1) << "0101" << "0011" << "0101" << "0011";
    }
    void modes()
    {
        QFETCH(MarkingMode, mode);
        QFETCH(QString, marks);
        QFETCH(QString, selection);
        QFETCH(QString, expectedMarks);
        QFETCH(QString, expectedSelection);
        MessageTable table;
        Fill(table, marks, selection);
        ApplyMarking(table, mode);
        QCOMPARE(Marks(table), expectedMarks);
        QCOMPARE(Selection(table), expectedSelection);

        // The same on the table sorted the other way round.
        Fill(table, marks, selection);
        // In size order the rows stand reversed, so a mode that mixed up display positions and
        // rows would touch the wrong ones; returning to the number column before reading lets the
        // same expected strings apply.
        table.SetSortColumn(MessageTable::SizeColumn);
        table.SetSorted(true);
        ApplyMarking(table, mode);
        table.SetSortColumn(MessageTable::NumberColumn);
        QCOMPARE(Marks(table), expectedMarks);
        QCOMPARE(Selection(table), expectedSelection);
    }

    void invertingTwiceRestoresTheSelection()
    {
        MessageTable table;
        Fill(table, "0110", "1010");
        // Inverting twice must give back the first selection and must never touch the marks.
        ApplyMarking(table, MarkingMode::InvertSelection);
        ApplyMarking(table, MarkingMode::InvertSelection);
        QCOMPARE(Selection(table), QStringLiteral("1010"));
        QCOMPARE(Marks(table), QStringLiteral("0110"));
    }

    void enterTogglesEachSelectedRow()
    {
        MessageTable table;
        Fill(table, "1000", "1100");
        // Each selected row's mark flips: row 1, marked and selected, loses its mark, and row 2,
        // selected only, gains one.
        ToggleSelectedMarks(table);
        QCOMPARE(Marks(table), QStringLiteral("0100"));
        // With nothing selected, no mark changes.
        Fill(table, "1010", "0000");
        ToggleSelectedMarks(table);
        QCOMPARE(Marks(table), QStringLiteral("1010"));
    }

    void headerClicksSort()
    {
        MessageTable table;
        for (int n = 1; n <= 11; ++n) {
            // Sizes n % 4 * 100 repeat 100, 200, 300, 0, so several rows tie and 300 is the
            // largest.
            table.AddRow(n, {n, n % 4 * 100, {}});
            // Odd rows get the earlier moment, but as text "Fri" sorts before "Mon", so only
            // sorting by the parsed moment puts the odd rows first when ascending.
            table.SetSubItem(n, MessageTable::DateColumn, n % 2 ? QStringLiteral("Mon, 1 Dec 2025 10:00:00 +0100")
                                                                : QStringLiteral("Fri, 5 Dec 2026 10:00:00 +0100"));
        }
        ColumnSorter sorter(table);

        // A click while a listing runs is ignored: the table stays unsorted and no column counts
        // as clicked.
        sorter.HeaderClicked(1, false); // a listing is under way
        QVERIFY(!table.IsSorted());
        QCOMPARE(sorter.LastClickedColumn(), -1);

        // The first click on header 1 sorts ascending by number, and a second click on it reverses
        // the order.
        sorter.HeaderClicked(1, true);
        QCOMPARE(RowTexts(table), QString("1 2 3 4 5 6 7 8 9 10 11").split(' '));
        sorter.HeaderClicked(1, true);
        QCOMPARE(RowTexts(table), QString("11 10 9 8 7 6 5 4 3 2 1").split(' '));
        // A new column keeps the direction in force: descending by size.
        sorter.HeaderClicked(6, true);
        QCOMPARE(table.SortColumn(), int(MessageTable::SizeColumn));
        QCOMPARE(sorter.LastClickedColumn(), 5); // "Größe:" in the list
        // Descending by size, the first row shows 300 and the last shows 0.
        QCOMPARE(table.SubItem(1, MessageTable::SizeColumn), QStringLiteral("300"));
        QCOMPARE(table.SubItem(11, MessageTable::SizeColumn), QStringLiteral("0"));

        sorter.HeaderClicked(5, true); // "Erhalten": by the moment, not the text
        // The first click on header 5 keeps the descending order; the second flips it, so the 2025
        // date comes first.
        sorter.HeaderClicked(5, true);
        QVERIFY(table.SortAscending());
        QCOMPARE(table.SubItem(1, MessageTable::DateColumn), QStringLiteral("Mon, 1 Dec 2025 10:00:00 +0100"));

        // A new session empties the table; the last header then only flips the direction.
        table.RemoveAllRows();
        for (int n = 1; n <= 3; ++n)
            table.AddRow(n, {n, 0, {}});
        // Kept so the next click can be checked to flip the direction without sorting the refilled
        // table.
        const bool ascending = table.SortAscending();
        sorter.HeaderClicked(5, true);
        QVERIFY(!table.IsSorted());
        QCOMPARE(table.SortAscending(), !ascending);
        // A different header sorts the new rows again; header 2 maps to the from column.
        sorter.HeaderClicked(2, true);
        QVERIFY(table.IsSorted());
        QCOMPARE(table.SortColumn(), int(MessageTable::FromColumn));
        // There are eight headers with one account; a ninth is none.
        sorter.HeaderClicked(9, true);
        QCOMPARE(sorter.LastClickedColumn(), 1); // still "Von"
    }
};

QTEST_GUILESS_MAIN(MarkingTest)
#include "tst_marking.moc"
