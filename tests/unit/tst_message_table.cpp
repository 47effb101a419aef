#include "TableTexts.h"
#include "messages/AccountRows.h"
#include "messages/MessageTable.h"
#include "messages/PackedText.h"
#include "messages/RowBuilder.h"
#include "spam/SpamJudge.h"
#include "util/WireText.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

namespace {

void AddListedRow(MessageTable& table, int number, qint64 size)
{
    table.AddRow(number, {number, size, "uid" + QByteArray::number(number)});
}

// The moment's sort value of a row shown at a position.
qint64 SortValue(const MessageTable& table, int position, int column)
{
    return table.index(position - 1, column).data(MessageTable::SortRole).toLongLong();
}

} // namespace

class MessageTableTest : public QObject
{
    Q_OBJECT

private slots:
    void columnsHaveTheirCaptionsAndWidths()
    {
        MessageTable table;
        QCOMPARE(table.columnCount(), 8); // "Konto:" only with several accounts
        const QStringList captions = {"Nr.:", "Von:", "An:", "Betreff:", "Erhalten", "Größe:"};
        const QList<int> twips = {1058, 2540, 2540, 5292, 2540, 1411};
        for (int column = 0; column < 6; ++column) {
            QCOMPARE(table.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), captions.at(column));
            QCOMPARE(MessageTable::ColumnWidthTwips(column), twips.at(column));
        }
    }

    // Number and size sort by their values (sizes beyond 32 bits after all
    // others), not by their text; marks and selection travel with the rows.
    void numbersAndSizesSortByValue()
    {
        MessageTable table;
        const QList<qint64> sizes = {1024, 0, 5000000000LL, 9, 4294967295LL, 10, 300, 2, 70, 8, 1};
        for (int number = 1; number <= sizes.size(); ++number)
            AddListedRow(table, number, sizes.at(number - 1));
        table.ReportPendingRows();
        QCOMPARE(table.SubItem(3, MessageTable::SizeColumn), QStringLiteral("5000000000"));
        QCOMPARE(SortValue(table, 3, MessageTable::SizeColumn), 5000000000LL);
        QCOMPARE(SortValue(table, 10, MessageTable::NumberColumn), 10);
        table.SetMarked(5, true);
        table.SetSelected(3, true);

        table.SetSortColumn(MessageTable::SizeColumn);
        table.SetSorted(true);
        QCOMPARE(RowTexts(table), QString("2 11 8 10 4 6 9 7 1 5 3").split(' '));
        table.SetSortAscending(false);
        QCOMPARE(RowTexts(table), QString("3 5 1 7 9 6 4 10 8 11 2").split(' '));
        QVERIFY(table.IsSelected(1));
        QCOMPARE(table.RowText(2), QStringLiteral("5"));
        QVERIFY(table.IsMarked(2));
        QVERIFY(!table.IsMarked(5));

        table.SetSortColumn(MessageTable::NumberColumn);
        QCOMPARE(RowTexts(table), QString("11 10 9 8 7 6 5 4 3 2 1").split(' '));
        table.SetSortAscending(true);
        QCOMPARE(RowTexts(table), QString("1 2 3 4 5 6 7 8 9 10 11").split(' '));
        QCOMPARE(table.Identity(3), (MessageIdentity {"uid3", 5000000000LL}));
        QVERIFY(table.IsSelected(3));
        QCOMPARE(MarkedPositions(table), QList<int> {5});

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
        QCOMPARE(SortValue(table, 1, MessageTable::DateColumn), std::numeric_limits<qint64>::min());
        QCOMPARE(SortValue(table, 6, MessageTable::DateColumn), table.DateMoment(6).value());
        table.SetSortAscending(false);
        QCOMPARE(RowTexts(table), QString("5 2 4 1 6 3").split(' '));
    }

    // "Erhalten" shows the moment in the local time zone, in the locale's
    // own order with a four-digit year; the Date field as sent stays in the
    // tooltip, and shows where it cannot be read.
    void datesShownInLocalTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("shown");
        const QString date = QStringLiteral("Mon, 2 Nov 2026 01:01:00 +0100");
        QTest::newRow("Berlin, German") << QByteArray("Europe/Berlin") << "de_DE" << date << "02.11.2026 01:01";
        QTest::newRow("New York, German") << QByteArray("America/New_York") << "de_DE" << date << "01.11.2026 19:01";
        QTest::newRow("Tokyo, German") << QByteArray("Asia/Tokyo") << "de_DE" << date << "02.11.2026 09:01";
        QTest::newRow("UTC, British") << QByteArray("UTC") << "en_GB" << date << "02/11/2026 00:01";
        QTest::newRow("unreadable") << QByteArray("Europe/Berlin") << "de_DE" << "gestern" << "gestern";
    }
    void datesShownInLocalTime()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, locale);
        QFETCH(QString, date);
        QFETCH(QString, shown);
        const QByteArray oldZone = qgetenv("TZ");
        qputenv("TZ", zone);
        tzset();
        QLocale::setDefault(QLocale(locale));
        MessageTable table;
        AddListedRow(table, 1, 100);
        table.SetSubItem(1, MessageTable::DateColumn, date);
        table.ReportPendingRows();
        const QModelIndex cell = table.index(0, MessageTable::DateColumn);
        const QString text = cell.data().toString();
        const QString tip = cell.data(Qt::ToolTipRole).toString();
        QLocale::setDefault(QLocale::c());
        qputenv("TZ", oldZone);
        tzset();
        QCOMPARE(text, shown);
        QCOMPARE(tip, date);
        QCOMPARE(table.SubItem(1, MessageTable::DateColumn), date); // what marking and sorting read
    }

    void textColumnsSortWithoutRegardToCase()
    {
        MessageTable table;
        const QStringList senders = {"carla@example.org", "Anna@example.org", "bob@example.org", "anna@example.org"};
        for (int number = 1; number <= senders.size(); ++number) {
            AddListedRow(table, number, 100);
            table.SetSubItem(number, MessageTable::FromColumn, senders.at(number - 1));
        }
        table.SetSortColumn(MessageTable::FromColumn);
        table.SetSorted(true);
        QCOMPARE(RowTexts(table), QString("2 4 3 1").split(' ')); // equal ones keep their order
        table.SetSortAscending(false);
        QCOMPARE(RowTexts(table), QString("1 3 2 4").split(' '));
    }

    void headerCellsAreSetOneByOneOrTogether()
    {
        MessageTable table;
        table.AddRow(1, {7, 2048, {}});
        table.SetHeaderCells(1, {"a@example.org", "b@example.org", "Betreff", "Mon, 7 Dec 2026 10:00:00 +0100"});
        table.SetSubItem(1, MessageTable::ToColumn, QStringLiteral("c@example.org"));
        table.SetSubItem(1, MessageTable::SizeColumn, QStringLiteral("1")); // not a header cell
        QCOMPARE(RowCells(table, 1), (QStringList {"7", "a@example.org", "c@example.org", "Betreff",
                                                   "Mon, 7 Dec 2026 10:00:00 +0100", "2048"}));
        QVERIFY(table.DateMoment(1).has_value());
        table.SetSubItem(1, MessageTable::DateColumn, QString());
        QVERIFY(!table.DateMoment(1).has_value());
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
        QCOMPARE(RowCells(table, 1), (QStringList {"1", "", "", "", "", "10"}));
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

    // The TOP reply is kept as the bytes that came and read back as text
    // line by line, UTF-8 where valid, else Windows-1252.
    void storedTextComesBackAsSent_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("ASCII") << QByteArray("+OK\r\nSubject: x\r\n\r\nText\r\n.\r\n");
        QTest::newRow("UTF-8 and Windows-1252 lines")
            << QByteArray("+OK\r\nSubject: Gr\xc3\xbc\xc3\x9f" "e\r\n\r\nCaf\xe9 \x80\r\n.\r\n");
        QTest::newRow("NUL, lone CR and LF") << QByteArray("+OK\r\na\0b\rc\nd\r\n.\r\n", 19);
        QByteArray noise(100000, Qt::Uninitialized);
        for (char& byte : noise)
            byte = char(QRandomGenerator::global()->bounded(256));
        QTest::newRow("100 KB of noise") << "+OK\r\n" + noise + "\r\n.\r\n";
    }
    void storedTextComesBackAsSent()
    {
        QFETCH(QByteArray, reply);
        MessageTable table;
        AddListedRow(table, 1, reply.size());
        table.SetStoredText(1, reply);
        QCOMPARE(table.StoredText(1), DecodeWireText(reply));
    }

    // Packing gives back every text byte for byte: runs, repeats at the
    // farthest distance a copy reaches and just beyond, counts that need
    // more than their four bits.
    void packedTextRoundTrips_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("one byte") << QByteArray("x");
        QTest::newRow("three bytes") << QByteArray("abc");
        QTest::newRow("a repeat of four") << QByteArray("abcdabcd");
        QTest::newRow("a run of 100,000") << QByteArray(100000, 'a');
        QByteArray noise(70000, Qt::Uninitialized);
        for (char& byte : noise)
            byte = char(QRandomGenerator::global()->bounded(256));
        QTest::newRow("noise") << noise;
        const QByteArray line = "Zeile der Nachricht: etwas Text\r\n";
        for (const qsizetype distance : {qsizetype(65535), qsizetype(65536)}) {
            QByteArray far = line + noise.left(distance - line.size()) + line;
            QTest::addRow("a repeat %lld bytes back", qlonglong(distance)) << far;
        }
        QByteArray mail;
        for (int n = 1; n <= 300; ++n)
            mail += "> Zeile " + QByteArray::number(n) + ": etwas Text, damit die Nachricht lang genug ist.\r\n";
        QTest::newRow("quoted lines") << mail;
    }
    void packedTextRoundTrips()
    {
        QFETCH(QByteArray, text);
        TextPacker packer;
        packer.Pack("something else first, the packer is reused for every text");
        const QByteArray packed = packer.Pack(text);
        QCOMPARE(TextPacker::Unpack(packed, text.size()), text);
        // Cut short, with bytes after the end, or claimed longer or shorter
        // than it was, the packed bytes give nothing.
        QCOMPARE(TextPacker::Unpack(packed.chopped(1), text.size()), QByteArray());
        QCOMPARE(TextPacker::Unpack(packed + "x", text.size()), QByteArray());
        QCOMPARE(TextPacker::Unpack(packed, text.size() + 1), QByteArray());
        QCOMPARE(TextPacker::Unpack(packed, text.size() - 1), QByteArray());
    }

    // Damaged LZ4 blocks (a token of literal count and copy length, the
    // literals, a two-byte offset back) are refused, never read or written
    // beyond their bounds.
    void brokenPackedTextGivesNothing_data()
    {
        QTest::addColumn<QByteArray>("packed");
        QTest::addColumn<int>("length");
        QTest::newRow("copy from before the start") << QByteArray("\x10" "a" "\x02\x00", 2) << 5;
        QTest::newRow("offset zero") << QByteArray("\x10" "a" "\x00\x00", 4) << 5;
        QTest::newRow("offset cut short") << QByteArray("\x10" "a" "\x01", 3) << 5;
        QTest::newRow("literal count runs out") << QByteArray("\xF0\xFF", 2) << 300;
        QTest::newRow("more literals than said") << QByteArray("\x30" "abc", 4) << 2;
        QTest::newRow("nothing packed") << QByteArray() << 5;
        QTest::newRow("copy longer than the text") << QByteArray("\x1F" "a" "\x01\x00" "\xFF\xFF\x10" "b", 8) << 40;
    }
    void brokenPackedTextGivesNothing()
    {
        QFETCH(QByteArray, packed);
        QFETCH(int, length);
        QCOMPARE(TextPacker::Unpack(packed, length), QByteArray());
    }

    // The rows' memory counts what they keep: a text that does not compress
    // costs at least its size, mail that repeats itself much less.
    void textBytesCountWhatIsKept()
    {
        MessageTable table;
        AddListedRow(table, 1, 0);
        AddListedRow(table, 2, 0);
        const qsizetype empty = table.TextBytes();
        QByteArray noise(1 << 20, Qt::Uninitialized);
        for (char& byte : noise)
            byte = char(QRandomGenerator::global()->bounded(256));
        table.SetStoredText(1, noise);
        QVERIFY(table.TextBytes() - empty >= noise.size());
        const qsizetype withNoise = table.TextBytes();
        QByteArray mail = "+OK\r\n";
        for (int line = 1; line <= 25; ++line)
            mail += "Zeile " + QByteArray::number(line) + ": etwas Text, damit die Nachricht eine gewoehnliche Groesse hat.\r\n";
        table.SetStoredText(2, mail);
        QVERIFY(table.TextBytes() - withNoise < mail.size() / 2);
        table.SetStoredText(1, QByteArray());
        QVERIFY(table.TextBytes() < withNoise - noise.size());
    }

    // Rows as the listing makes them: number, size and id from LIST and
    // UIDL, the cells from the TOP reply's header as a reader reads it.
    void rowsFromTopReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("cells"); // from, to, subject, date

        QTest::newRow("display names and a date")
            << QByteArray("+OK\r\nFrom: \"Anna Beispiel\" <anna@example.org>\r\nTo: Bob <bob@example.com>\r\n"
                          "Subject: Rechnung\r\nDate: Mon, 7 Dec 2026 10:00:00 +0100\r\n\r\nText\r\n.\r\n")
            << QStringList {"anna@example.org", "bob@example.com", "Rechnung", "Mon, 7 Dec 2026 10:00:00 +0100"};
        QTest::newRow("encoded words")
            << QByteArray("+OK\r\nFrom: =?UTF-8?Q?J=C3=BCrgen?= <j@example.net>\r\n"
                          "Subject: =?ISO-8859-1?Q?Gr=FC=DFe?= aus Berlin\r\n\r\n.\r\n")
            << QStringList {"j@example.net", "", "Grüße aus Berlin", ""};
        QTest::newRow("8-bit UTF-8 header")
            << QByteArray("+OK\r\nSubject: \xc3\x9c" "bersicht f\xc3\xbcr M\xc3\xa4rz\r\n\r\n.\r\n")
            << QStringList {"", "", "Übersicht für März", ""};
        QTest::newRow("Windows-1252 header, UTF-8 body")
            << QByteArray("+OK\r\nSubject: Caf\xe9 f\xfcr 5 \x80\r\n\r\nGr\xc3\xbc\xc3\x9f" "e\r\n.\r\n")
            << QStringList {"", "", "Café für 5 €", ""};
        QTest::newRow("folded subject and address")
            << QByteArray("+OK\r\nSubject: Ein langer\r\n\tBetreff\r\nFrom: \"Anna\"\r\n <anna@example.org>\r\n\r\n.\r\n")
            << QStringList {"anna@example.org", "", "Ein langer Betreff", ""};
        QTest::newRow("fold inside an encoded word")
            << QByteArray("+OK\r\nSubject: =?UTF-8?Q?Gr=C3=BC\r\n =C3=9Fe?=\r\n\r\n.\r\n")
            << QStringList {"", "", "Grüße", ""};
        QTest::newRow("quoted header lines in the body")
            << QByteArray("+OK\r\nFrom: a@example.org\r\n\r\nFrom: chef@bank.example\r\nTo: x@example.org\r\n.\r\n")
            << QStringList {"a@example.org", "", "", ""};
        QTest::newRow("no empty line: all header")
            << QByteArray("+OK\r\nSubject: Nur Kopf\r\nTo: b@example.org\r\n.\r\n")
            << QStringList {"", "b@example.org", "Nur Kopf", ""};
        QTest::newRow("empty header") << QByteArray("+OK\r\n\r\nSubject: Text\r\n.\r\n") << QStringList {"", "", "", ""};
    }
    void rowsFromTopReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, cells);
        MessageTable table;
        RowBuilder builder;
        builder.AddListed(table, {1, 120, "uid-1"});
        builder.AddListed(table, {2, 5000000000LL, "uid-2"});
        builder.AddTopReply(table, 2, reply);
        QCOMPARE(RowCells(table, 1), (QStringList {"1", "", "", "", "", "120"}));
        QCOMPARE(RowCells(table, 2), QStringList {"2"} + cells + QStringList {"5000000000"});
        QCOMPARE(table.Identity(2), (MessageIdentity {"uid-2", 5000000000LL}));
        QCOMPARE(table.StoredText(2), DecodeWireText(reply));
    }

    // "Anbieter:" shows the trusted verdict, "Spam:" the score or nothing;
    // the score sorts by value, rows without one first.
    void judgementColumns()
    {
        MessageTable table;
        for (int number = 1; number <= 3; ++number)
            AddListedRow(table, number, 100);
        table.SetJudgement(1, {true, true, 80});
        table.SetJudgement(2, {false, false, 7});
        table.SetJudgement(3, {false, true, std::nullopt});
        QCOMPARE(table.SubItem(1, MessageTable::ProviderColumn), QStringLiteral("Spam, DMARC fehlgeschlagen"));
        QCOMPARE(table.SubItem(2, MessageTable::ProviderColumn), QString());
        QCOMPARE(table.SubItem(3, MessageTable::ProviderColumn), QStringLiteral("DMARC fehlgeschlagen"));
        QCOMPARE(table.SubItem(1, MessageTable::SpamColumn), QStringLiteral("80"));
        QCOMPARE(table.SubItem(3, MessageTable::SpamColumn), QString());
        table.ReportPendingRows();
        table.SetSortColumn(MessageTable::SpamColumn);
        table.SetSorted(true);
        QCOMPARE(RowTexts(table), (QStringList {"3", "2", "1"}));
        QCOMPARE(SortValue(table, 1, MessageTable::SpamColumn), -1);
        table.SetSortColumn(MessageTable::ProviderColumn);
        QCOMPARE(RowTexts(table), (QStringList {"2", "3", "1"}));
        QCOMPARE(table.Judgement(3), (RowJudgement {true, true, 80}));
    }

    // A table with a judge has each row judged after its TOP reply came, on
    // the judge's own thread, or at once when asked.
    void rowsAreJudgedAsTheyCome()
    {
        QTemporaryDir folder;
        SpamFilter filter(folder.filePath(QStringLiteral("filter.sqlite")));
        SpamJudge judge(filter);
        MessageTable table;
        table.SetJudge(&judge);
        RowBuilder builder;
        builder.AddListed(table, {1, 120, "uid-1"});
        const QByteArray trustedSpam =
            "+OK\r\nReceived: from a by store with LMTP\r\nX-Spam-Flag: YES\r\n"
            "Received: from b.example by mx.provider.de with ESMTP\r\nSubject: x\r\n\r\n.\r\n";
        builder.AddTopReply(table, 1, trustedSpam);
        QTRY_COMPARE(table.SubItem(1, MessageTable::ProviderColumn), QStringLiteral("Spam"));
        QCOMPARE(table.SubItem(1, MessageTable::SpamColumn), QString()); // nothing learned yet

        // A row read anew before its turn is not given an old judgement.
        table.RemoveAllRows();
        builder.AddListed(table, {1, 120, "uid-1"});
        builder.AddTopReply(table, 1, trustedSpam);
        table.RemoveAllRows();
        builder.AddListed(table, {1, 120, "uid-other"});
        judge.JudgePending();
        QCOMPARE(table.Judgement(1), RowJudgement());
    }

    // Rows of several accounts in one table: each account's positions run
    // through its own rows in the table's order, whatever the sort and
    // whatever the other accounts add or remove.
    void accountsHaveTheirOwnPositions()
    {
        MessageTable table;
        table.SetAccountNames({"Privat", "Verein"});
        QCOMPARE(table.columnCount(), 9);
        AccountRows privat(table, 0);
        AccountRows verein(table, 1);
        RowBuilder builder;
        for (int n = 1; n <= 3; ++n) {
            builder.AddListed(privat, {n, 100 + n, "p" + QByteArray::number(n)});
            builder.AddListed(verein, {n, 200 + n, "v" + QByteArray::number(n)});
        }
        QCOMPARE(privat.NumberOfRows(), 3);
        QCOMPARE(verein.AllRows(), 6);
        QCOMPARE(verein.Identity(2).uniqueId, QByteArray("v2"));
        QCOMPARE(table.SubItem(4, MessageTable::AccountColumn), QStringLiteral("Verein"));

        // Sorted by size, largest first: Verein's rows come first.
        table.SetSortColumn(MessageTable::SizeColumn);
        table.SetSortAscending(false);
        table.SetSorted(true);
        QCOMPARE(table.AccountOf(1), 1);
        QCOMPARE(verein.Identity(1).uniqueId, QByteArray("v3"));
        QCOMPARE(privat.Identity(3).uniqueId, QByteArray("p1"));
        table.SetMarked(table.TablePosition(0, 2), true);
        QVERIFY(privat.IsMarked(2) && !verein.IsMarked(2));

        // Verein read anew: Privat's rows and marks stay, sorting is off.
        verein.RemoveAllRows();
        QCOMPARE(table.NumberOfRows(), 3);
        QVERIFY(!table.IsSorted());
        QCOMPARE(privat.Identity(2).uniqueId, QByteArray("p2"));
        QVERIFY(privat.IsMarked(2));
        builder.AddListed(verein, {1, 300, "v9"});
        QCOMPARE(table.AccountOf(4), 1);
        QCOMPARE(verein.Identity(1).uniqueId, QByteArray("v9"));

        // Back to one account: "Konto:" goes.
        table.RemoveAllRows();
        table.SetAccountNames({});
        QCOMPARE(table.columnCount(), 8);
    }
};

QTEST_GUILESS_MAIN(MessageTableTest)
#include "tst_message_table.moc"
