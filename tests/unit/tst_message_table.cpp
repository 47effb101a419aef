#include "TableTexts.h"
#include "messages/MessageTable.h"
#include "util/HexPad.h"

#include <QTest>

namespace {

// Adds rows as the listing does: text, number key, size, size key.
void AddListedRow(MessageTable& table, int number, qint64 size)
{
    table.AddRow(number, QString::number(number));
    table.SetSubItem(number, MessageTable::NumberKeyColumn, HexPad(number, 8));
    table.SetSubItem(number, MessageTable::SizeColumn, QString::number(size));
    table.SetSubItem(number, MessageTable::SizeKeyColumn, HexPad(size, 8));
}

} // namespace

class MessageTableTest : public QObject
{
    Q_OBJECT

private slots:
    void columnsHaveTheirCaptionsAndWidths()
    {
        MessageTable table;
        QCOMPARE(table.columnCount(), 9);
        const QStringList captions = {"Nr.:", "Von:", "An:", "Betreff:", "Erhalten", "Größe:", "", "", ""};
        for (int column = 0; column < 9; ++column)
            QCOMPARE(table.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), captions.at(column));
        QCOMPARE(MessageTable::ColumnWidthTwips(3), 5292);
        QCOMPARE(MessageTable::ColumnWidthTwips(6), 0);
        QCOMPARE(MessageTable::ColumnWidthTwips(8), 16);
    }

    void keysSortInNumericOrder()
    {
        MessageTable table;
        const QList<qint64> sizes = {1024, 0, 5000000000LL, 9, 4294967295LL, 10, 300, 2, 70, 8, 1};
        for (int number = 1; number <= sizes.size(); ++number)
            AddListedRow(table, number, sizes.at(number - 1));
        QCOMPARE(table.SubItem(10, MessageTable::NumberKeyColumn), QStringLiteral("0000000A"));
        QCOMPARE(table.SubItem(1, MessageTable::SizeKeyColumn), QStringLiteral("00000400"));
        table.SetMarked(5, true);

        table.SetSortColumn(MessageTable::NumberColumn);
        table.SetSorted(true);
        QCOMPARE(RowTexts(table), QString("1 10 11 2 3 4 5 6 7 8 9").split(' '));

        table.SetSortColumn(MessageTable::NumberKeyColumn);
        QCOMPARE(RowTexts(table), QString("1 2 3 4 5 6 7 8 9 10 11").split(' '));

        table.SetSortColumn(MessageTable::SizeKeyColumn);
        QCOMPARE(RowTexts(table), QString("2 11 8 10 4 6 9 7 1 5 3").split(' '));
        table.SetSortAscending(false);
        QCOMPARE(RowTexts(table), QString("3 5 1 7 9 6 4 10 8 11 2").split(' '));

        // The mark travels with its row.
        QCOMPARE(table.RowText(2), QStringLiteral("5"));
        QVERIFY(table.IsMarked(2));
        QVERIFY(!table.IsMarked(5));

        table.RemoveAllRows();
        QCOMPARE(table.NumberOfRows(), 0);
        QVERIFY(!table.IsSorted());
    }

    // "Erhalten" sorts by the moment, not by the text: weekdays, zones and
    // obsolete forms; a date that cannot be read comes first.
    void datesSortByTime()
    {
        MessageTable table;
        const QStringList dates = {
            "Fri, 4 Dec 2026 09:00:00 +0100",  // 08:00 UTC
            "Mon, 7 Dec 2026 10:00:00 +0100",  // 09:00 UTC, the same minute as 5 in another zone
            "nicht lesbar",
            "Sat, 5 Dec 2026 23:30:00 -0800",  // Sunday 07:30 UTC
            "Mon, 7 Dec 2026 10:00:00 +0000",  // 10:00 UTC
            "Wed, 31 Dec 25 23:59:59 EST",     // a year before
        };
        for (int number = 1; number <= dates.size(); ++number) {
            AddListedRow(table, number, 100);
            table.SetSubItem(number, MessageTable::DateColumn, dates.at(number - 1));
        }
        table.SetSortColumn(MessageTable::DateColumn);
        table.SetSorted(true);
        QCOMPARE(RowTexts(table), QString("3 6 1 4 2 5").split(' '));
        QCOMPARE(table.SubItem(1, MessageTable::DateColumn), QStringLiteral("nicht lesbar")); // shown as sent
        table.SetSortAscending(false);
        QCOMPARE(RowTexts(table), QString("5 2 4 1 6 3").split(' '));
    }

    void rowsStartEmptyAndUnmarked()
    {
        MessageTable table;
        AddListedRow(table, 1, 10);
        QCOMPARE(table.rowCount(), 0); // views learn of new rows in batches
        table.ReportPendingRows();
        QCOMPARE(table.rowCount(), 1);
        QCOMPARE(table.StoredText(1), QString());
        QVERIFY(!table.IsMarked(1));
        QVERIFY(!table.IsSelected(1));
        QCOMPARE(table.SubItem(1, MessageTable::EmptyColumn), QString());
        QCOMPARE(table.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        table.setData(table.index(0, 0), Qt::Checked, Qt::CheckStateRole);
        QVERIFY(table.IsMarked(1));
    }

    void controlCharactersAreShownAsSymbols()
    {
        MessageTable table;
        AddListedRow(table, 1, 10);
        table.ReportPendingRows();
        table.SetSubItem(1, MessageTable::SubjectColumn, QStringLiteral("<b>fett</b>") + QChar(0) + QStringLiteral("x"));
        QCOMPARE(table.index(0, MessageTable::SubjectColumn).data().toString(), QStringLiteral("<b>fett</b>\u2400x"));
    }
};

QTEST_GUILESS_MAIN(MessageTableTest)
#include "tst_message_table.moc"
