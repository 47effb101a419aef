/*
 * Tests for small helpers of the program in three groups: converting numbers to and from text,
 * turning server bytes and host names into text and keys, and the window geometry for resizing
 * frames, filling list columns and placing frames on screens. Most checks are QtTest pairs in
 * which a _data slot fills rows and the slot of the same name checks one row at a time; the others
 * are single slots with fixed values. The slots share no state, so they can run in any order.
 */
#include "messages/HeaderExtraction.h"
#include "messages/MessageTable.h"
#include "session/NumberedNote.h"
#include "session/ReplyText.h"
#include "settings/WindowLayoutSettings.h"
#include "util/CanonicalHost.h"
#include "util/HexPad.h"
#include "util/ReadDecimal.h"
#include "util/ReadNumber.h"
#include "util/WindowGeometry.h"
#include "util/WireText.h"

#include <QRegularExpression>
#include <QTest>
#include <limits>

class HelperTest : public QObject
{
    Q_OBJECT

private slots:
    void hexPad_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        // The value is written in upper-case hexadecimal, padded with zeros on the left to the
        // width.
        QTest::newRow("nine") << qint64(9) << 8 << "00000009";
        QTest::newRow("ten") << qint64(10) << 8 << "0000000A";
        QTest::newRow("1024") << qint64(1024) << 8 << "00000400";
        QTest::newRow("zero") << qint64(0) << 8 << "00000000";
        QTest::newRow("max int32") << qint64(2147483647) << 8 << "7FFFFFFF";
        // Negative values show their low 32 bits, so -1 is FFFFFFFF at any width, even 4.
        QTest::newRow("minus one") << qint64(-1) << 8 << "FFFFFFFF";
        QTest::newRow("minus one, width 4") << qint64(-1) << 4 << "FFFFFFFF";
        QTest::newRow("at width") << qint64(0xABCD) << 4 << "ABCD";
        // Width is only a minimum: longer values are never cut, and past 32 bits every digit
        // shows.
        QTest::newRow("beyond width") << qint64(0x12345) << 4 << "12345";
        QTest::newRow("beyond 32 bits") << qint64(0x100000000) << 8 << "100000000";
    }
    void hexPad()
    {
        QFETCH(qint64, value);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(HexPad(value, width), expected);
    }

    // The notes written for every message give what arg() gives.
    void numberedNoteIsTheTranslatedText_data()
    {
        QTest::addColumn<QString>("translated");
        QTest::addColumn<qint64>("number");
        QTest::newRow("German") << QStringLiteral("Info über Nachricht %1 eingelesen") << qint64(7);
        QTest::newRow("at the start") << QStringLiteral("%1: headers read") << qint64(100000);
        QTest::newRow("at the end") << QStringLiteral("Nachricht %1") << qint64(-3);
        QTest::newRow("no placeholder") << QStringLiteral("Kopfzeilen eingelesen") << qint64(12);
        // The same placeholder twice, the locale form %L1, %12 as the lowest placeholder, and a
        // lone percent sign beside %1 must all come out as arg() writes them.
        QTest::newRow("twice") << QStringLiteral("%1 von %1") << qint64(5);
        QTest::newRow("localised") << QStringLiteral("Nachricht %L1") << qint64(100000);
        QTest::newRow("placeholder 12") << QStringLiteral("Nachricht %12") << qint64(7);
        QTest::newRow("a percent sign beside it") << QStringLiteral("100 % von %1") << qint64(3);
    }
    void numberedNoteIsTheTranslatedText()
    {
        QFETCH(QString, translated);
        QFETCH(qint64, number);
        // With no placeholder arg() warns of a missing argument; the warning is announced as
        // expected, so the row compares only the results.
        if (!translated.contains(u'%'))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Argument missing")));
        // Text gives UTF-8 bytes, so it is compared with the UTF-8 of arg()'s result.
        QCOMPARE(NumberedNote(translated).Text(number), translated.arg(number).toUtf8());
    }

    void readNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("plain") << "995" << 995.0;
        QTest::newRow("text after digits") << "995abc" << 995.0;
        // Blanks, tabs and line feeds inside the number are skipped, a carriage return ends it,
        // text after it is ignored, and no number at all gives 0.
        QTest::newRow("blank inside") << "9 95" << 995.0;
        QTest::newRow("tab and line feed") << "\t1\n2" << 12.0;
        QTest::newRow("carriage return stops") << "1\r2" << 1.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("sign") << "-5" << -5.0;
        QTest::newRow("plus") << "+7x" << 7.0;
        QTest::newRow("fraction") << "2.5" << 2.5;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        // Blanks are skipped in the exponent too: "1 2.5 e 1" reads as 12.5e1, which is 125.
        QTest::newRow("exponent with blanks") << "1 2.5 e 1" << 125.0;
        // An e with no digits after it is ignored, leaving 4.
        QTest::newRow("exponent without digits") << "4e" << 4.0;
        // The &H and &O prefixes, in either case, read hexadecimal and octal; an octal read stops
        // at the first digit above 7, so &O78 gives 7.
        QTest::newRow("hex") << "&HFF" << 255.0;
        QTest::newRow("hex lower case") << "&hff" << 255.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        QTest::newRow("octal stops at 8") << "&O78" << 7.0;
        QTest::newRow("sign alone") << "-" << 0.0;
    }
    void readNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(ReadNumber(text), expected);
    }

    // Numbers from a server and ports: digits only, or nothing at all.
    void readDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected"); // -1: nothing
        QTest::addColumn<bool>("fitsInt32");
        QTest::newRow("plain") << "995" << qint64(995) << true;
        QTest::newRow("zero") << "0" << qint64(0) << true;
        // Leading zeros are accepted and add nothing.
        QTest::newRow("leading zeros") << "000110" << qint64(110) << true;
        QTest::newRow("highest 32-bit") << "2147483647" << qint64(2147483647) << true;
        QTest::newRow("beyond 32 bits") << "2147483648" << qint64(2147483648) << false;
        QTest::newRow("highest 64-bit") << "9223372036854775807" << std::numeric_limits<qint64>::max() << false;
        // The 64-bit reader refuses anything past the qint64 maximum rather than wrapping:
        // 18446744073709551726 is 2^64 + 110 and must not come back as 110.
        QTest::newRow("beyond 63 bits") << "9223372036854775808" << qint64(-1) << false;
        QTest::newRow("wraps past 64 bits to 110") << "18446744073709551726" << qint64(-1) << false;
        QTest::newRow("empty") << "" << qint64(-1) << false;
        // Any character other than the ASCII digits, whether a letter, blank, sign, line end,
        // point or digit of another script, makes the whole text unreadable.
        QTest::newRow("text after digits") << "110abc" << qint64(-1) << false;
        QTest::newRow("exponent") << "1e2" << qint64(-1) << false;
        QTest::newRow("hexadecimal") << "&H6E" << qint64(-1) << false;
        QTest::newRow("blank inside") << "11 0" << qint64(-1) << false;
        QTest::newRow("blank after") << "110 " << qint64(-1) << false;
        QTest::newRow("line break") << "110\n" << qint64(-1) << false;
        QTest::newRow("sign") << "+110" << qint64(-1) << false;
        QTest::newRow("minus") << "-1" << qint64(-1) << false;
        QTest::newRow("fraction") << "995.0" << qint64(-1) << false;
        QTest::newRow("digits of another script") << QStringLiteral("\u0661\u0661\u0660") << qint64(-1) << false;
    }
    void readDecimal()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QFETCH(bool, fitsInt32);
        QCOMPARE(ReadDecimalInt64(text).value_or(-1), expected);
        // The 32-bit reader gives a value exactly for the rows marked to fit, and that value then
        // equals the 64-bit one.
        QCOMPARE(ReadDecimalInt32(text).has_value(), fitsInt32);
        if (fitsInt32)
            QCOMPARE(*ReadDecimalInt32(text), expected);
    }

    void readDecimalUpTo64Bits()
    {
        // The unsigned reader covers the full 64-bit range; one past the maximum fails, and so
        // does a far longer text, rather than wrapping.
        QCOMPARE(ReadDecimal(u"18446744073709551615").value(), std::numeric_limits<quint64>::max());
        QVERIFY(!ReadDecimal(u"18446744073709551616"));
        QVERIFY(!ReadDecimal(u"99999999999999999999999"));
    }

    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        // Halves round to the even neighbour, negative ones too; 2.6 rounds up as usual.
        QTest::newRow("0.5 to even 0") << 0.5 << 0;
        QTest::newRow("1.5 to even 2") << 1.5 << 2;
        QTest::newRow("2.5 to even 2") << 2.5 << 2;
        QTest::newRow("-2.5 to even -2") << -2.5 << -2;
        QTest::newRow("2.6 up") << 2.6 << 3;
    }
    void rounding()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(RoundToInt32(value).value(), expected);
    }

    void valuesBeyond32BitsAreReported()
    {
        // One beyond either end of the 32-bit range gives no result, while the maximum itself
        // comes back.
        QVERIFY(!RoundToInt32(ReadNumber(u"2147483648")));
        QVERIFY(!RoundToInt32(ReadNumber(u"-2147483649")));
        QCOMPARE(RoundToInt32(ReadNumber(u"2147483647")).value(), 2147483647);
    }

    // Every spelling of one server gives one key; the canonical form gives
    // itself, so keys written before stay valid.
    void canonicalHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("expected");
        QTest::newRow("IPv4") << "127.0.0.1" << "127.0.0.1";
        // IPv4 is normalised: leading zeros are dropped and the short form 127.1 is filled out to
        // four parts.
        QTest::newRow("IPv4 with leading zeros") << "127.000.000.001" << "127.0.0.1";
        QTest::newRow("IPv4 shortened") << "127.1" << "127.0.0.1";
        QTest::newRow("IPv6 in full") << "0:0:0:0:0:0:0:1" << "::1";
        QTest::newRow("IPv6 compressed") << "::1" << "::1";
        // IPv6 is written in lower case, with leading zeros dropped and the longest run of zero
        // groups compressed.
        QTest::newRow("IPv6 upper case, zeros") << "2001:0DB8:0000:0000:0000:0000:0000:00A1" << "2001:db8::a1";
        // An IPv4 address mapped into IPv6 becomes plain IPv4 in either notation, while :: and the
        // IPv4-compatible form stay IPv6.
        QTest::newRow("IPv4 mapped into IPv6") << "::FFFF:127.0.0.1" << "127.0.0.1";
        QTest::newRow("IPv4 mapped, in hex") << "::ffff:7f00:1" << "127.0.0.1";
        QTest::newRow("IPv6 unspecified stays IPv6") << "::" << "::";
        QTest::newRow("IPv4-compatible stays IPv6") << "::127.0.0.1" << "::127.0.0.1";
        // The zone after the percent sign is kept.
        QTest::newRow("link-local keeps its scope") << "FE80::1%eth0" << "fe80::1%eth0";
        QTest::newRow("name") << "pop.example.org" << "pop.example.org";
        // Names are lower-cased, non-ASCII letters included, and a trailing dot is dropped.
        QTest::newRow("name in upper case") << "POP.Example.ORG" << "pop.example.org";
        QTest::newRow("fully qualified name") << "localhost." << "localhost";
        QTest::newRow("upper case, trailing dot") << "LOCALHOST." << "localhost";
        QTest::newRow("name with digits") << "pop3.example.org" << "pop3.example.org";
        QTest::newRow("non-ASCII name") << "Bücher.Example" << "bücher.example";
    }
    void canonicalHost()
    {
        QFETCH(QString, host);
        QFETCH(QString, expected);
        QCOMPARE(CanonicalHost(host), expected);
        QCOMPARE(CanonicalHost(expected), expected);
    }

    void wireTextChoosesEncodingPerLine()
    {
        WireTextDecoder decoder;
        // Each line is decoded on its own: the first is valid UTF-8, the second is not and is read
        // as Windows-1252, giving é and €.
        const QByteArray mixed = "Subject: Gr\xc3\xbc\xc3\x9f" "e\r\nSubject: Caf\xe9 \x80\r\n";
        QCOMPARE(decoder.Decode(mixed), QStringLiteral("Subject: Grüße\r\nSubject: Café €\r\n"));
    }

    void wireTextCarriesSplitCharacterOver()
    {
        // The decoder holds back an incomplete sequence at the end of one chunk and puts it in
        // front of the next, so the first call shows only "Gr".
        WireTextDecoder decoder;
        // "ü" is C3 BC; the network cuts between the two bytes.
        QCOMPARE(decoder.Decode("Gr\xc3"), QStringLiteral("Gr"));
        QCOMPARE(decoder.Decode("\xbc\xc3\x9f" "e\r\n"), QStringLiteral("üße\r\n"));
        // A lone lead byte at the end of a line is not UTF-8: read as Windows-1252.
        QCOMPARE(decoder.Decode("x\xc3\r\n"), QStringLiteral("xÃ\r\n"));
    }

    // The log takes server text as UTF-8: the same text as decoded.
    void wireTextAsUtf8IsTheDecodedText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << QByteArray("+OK\r\nSubject: x\r\n.\r\n");
        QTest::newRow("UTF-8") << QByteArray("+OK\r\nSubject: Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80\r\n");
        QTest::newRow("Windows-1252 beside UTF-8") << QByteArray("Subject: Caf\xe9 \x80\x81\x9f\xff\r\n\xc3\xbc\r\n");
        QTest::newRow("cut sequence") << QByteArray("x\xc3\r\ny\xe2\x82");
        QTest::newRow("byte order marks") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf" "A\r\n\xef\xbb\xbf\xe9\r\n\xef\xbb\xbf" "B\r\n");
        QTest::newRow("byte order mark, all UTF-8") << QByteArray("\xef\xbb\xbf+OK\r\n\xef\xbb\xbf.\r\n");
    }
    void wireTextAsUtf8IsTheDecodedText()
    {
        QFETCH(QByteArray, bytes);
        // WireTextAsUtf8 must give exactly the UTF-8 of what DecodeWireText gives, for mixed
        // encodings, cut sequences and byte order marks alike.
        QCOMPARE(WireTextAsUtf8(bytes), DecodeWireText(bytes).toUtf8());
    }

    void wireTextRejectsInvalidUtf8()
    {
        QVERIFY(IsValidUtf8("plain", 5));
        QVERIFY(IsValidUtf8("\xf0\x9f\x98\x80", 4));
        // The length is passed with every text, so exactly those bytes are checked.
        QVERIFY(!IsValidUtf8("\xc0\xaf", 2));         // overlong
        QVERIFY(!IsValidUtf8("\xed\xa0\x80", 3));     // surrogate
        QVERIFY(!IsValidUtf8("\xf4\x90\x80\x80", 4)); // beyond U+10FFFF
        // A lead byte with nothing after it is incomplete, so it is not valid UTF-8.
        QVERIFY(!IsValidUtf8("\xe4", 1));
    }

    void printableTextShowsControlCharacters()
    {
        // NUL and ESC become the visible control pictures U+2400 and U+241B, while tab, CR and LF
        // stay as they are.
        const QString shown = PrintableText(QStringLiteral("a") + QChar(0) + QStringLiteral("b\x1b\t\r\n"));
        QCOMPARE(shown, QStringLiteral("a\u2400b\u241b\t\r\n"));
    }

    void crLfLinesAsSplitGivesThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("one line, no end") << "+OK";
        QTest::newRow("TOP reply") << "+OK\r\nSubject: a\r\n\r\nText\r\n.\r\n";
        QTest::newRow("lone LF and CR stay") << "a\nb\r\nc\rd\r\n";
        QTest::newRow("CR LF at the start") << "\r\nx";
        // Only the pair CR LF splits; a lone CR or LF stays inside its line, and empty parts, such
        // as the one after a final CR LF, are kept as split gives them.
        QTest::newRow("CR CR LF") << "a\r\r\nb";
        QTest::newRow("LF right after CR LF") << "a\r\n\nb\r\n\r\n";
    }
    void crLfLinesAsSplitGivesThem()
    {
        QFETCH(QString, text);
        QStringList visited;
        ForEachCrLfLine(text, [&visited](QStringView line) { visited.append(line.toString()); });
        QStringList expected;
        for (const QStringView part : QStringView(text).split(u"\r\n"))
            expected.append(part.toString());
        QCOMPARE(visited, expected);

        // The byte version must split the same text, as Latin-1 bytes, at the same places.
        const QByteArray bytes = text.toLatin1();
        QStringList visitedBytes;
        ForEachCrLfLine(QByteArrayView(bytes), [&](QByteArrayView line) { visitedBytes.append(QString::fromLatin1(line)); });
        QCOMPARE(visitedBytes, expected);
    }

    // The header section of a TOP reply: up to and with the first empty line.
    void headerSectionEndsAtTheFirstEmptyLine_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("header and body") << QByteArray("+OK\r\nA: b\r\n\r\nText\r\n\r\n.\r\n")
                                         << QByteArray("+OK\r\nA: b\r\n\r\n");
        QTest::newRow("no empty line") << QByteArray("+OK\r\nA: b\r\n") << QByteArray("+OK\r\nA: b\r\n");
        // Only an empty line between two CR LF pairs ends the section; lone line feeds, alone or
        // next to CR LF, do not.
        QTest::newRow("lone line feeds are no line end") << QByteArray("+OK\n\nA: b\r\n\n\r\nC\r\n\r\nText")
                                                         << QByteArray("+OK\n\nA: b\r\n\n\r\nC\r\n\r\n");
        // The status line does not end the section even when empty; the next empty line does.
        QTest::newRow("empty status line") << QByteArray("\r\n\r\nText") << QByteArray("\r\n\r\n");
        // Empty input gives an empty section.
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void headerSectionEndsAtTheFirstEmptyLine()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, header);
        QCOMPARE(HeaderSection(reply).toByteArray(), header);
    }

    void stripCrLfRemovesOnlyOne()
    {
        // Only one CR LF at the end is removed, and a lone LF or CR at the end stays.
        QCOMPARE(StripCrLf(QStringLiteral("+OK\r\n\r\n")), QStringLiteral("+OK\r\n"));
        QCOMPARE(StripCrLf(QStringLiteral("+OK\n")), QStringLiteral("+OK\n"));
        QCOMPARE(StripCrLf(QStringLiteral("+OK\r")), QStringLiteral("+OK\r"));
    }
    void resizedRect_data()
    {
        QTest::addColumn<QRect>("base");
        QTest::addColumn<QList<double>>("shares"); // left, top, right, bottom
        QTest::addColumn<QSize>("growth");
        QTest::addColumn<QRect>("expected");
        const QList<double> withWindow {0, 0, 1, 1};
        // Each share says how much of the growth an edge moves by: 0 keeps the edge, 1 moves it by
        // all of the growth, so with no growth nothing moves.
        QTest::newRow("first size: exactly in place")
            << QRect(116, 188, 185, 20) << QList<double> {0.25, 2.0 / 3, 0.25, 2.0 / 3} << QSize(0, 0)
            << QRect(116, 188, 185, 20);
        // Left and top keep still, right and bottom move fully: 601 + 374 = 975 wide, 73 + 345 =
        // 418 high.
        QTest::newRow("grows with the window") << QRect(8, 16, 601, 73) << withWindow << QSize(374, 345)
                                               << QRect(8, 16, 975, 418);
        QTest::newRow("keeps its distance from the right and bottom edges")
            << QRect(516, 364, 105, 25) << QList<double> {1, 1, 1, 1} << QSize(374, 345) << QRect(890, 709, 105, 25);
        // Left and right both move by a quarter of 400, top and bottom by two thirds of 300, so
        // the frame moves by 100 and 200 and keeps its 185 by 20.
        QTest::newRow("moves by its share, keeps its size")
            << QRect(116, 188, 185, 20) << QList<double> {0.25, 2.0 / 3, 0.25, 2.0 / 3} << QSize(400, 300)
            << QRect(216, 388, 185, 20);
    }
    void resizedRect()
    {
        QFETCH(QRect, base);
        QFETCH(QList<double>, shares);
        QFETCH(QSize, growth);
        QFETCH(QRect, expected);
        QCOMPARE(ResizedRect(base, {shares.at(0), shares.at(1), shares.at(2), shares.at(3)}, growth), expected);
    }

    // A frame that ends where the next begins still does at every size:
    // the same share of the same growth rounds alike.
    void resizedRectsThatMeetStayTogether()
    {
        const QRect upper(4, 4, 617, 213);
        const QRect lower(4, 217, 617, 101);
        for (int height = 0; height < 200; ++height) {
            const QSize growth(0, height);
            // The upper frame's bottom and the lower frame's top both move by two thirds of the
            // growth, so rounding that share alike keeps them adjacent; the lower bottom moves by
            // the full growth.
            const QRect upperResized = ResizedRect(upper, {0, 0, 1, 2.0 / 3}, growth);
            const QRect lowerResized = ResizedRect(lower, {0, 2.0 / 3, 1, 1}, growth);
            QCOMPARE(upperResized.bottom() + 1, lowerResized.top());
            QCOMPARE(lowerResized.bottom(), lower.bottom() + height);
        }
    }

    void filledColumnWidths_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("available");
        QTest::addColumn<QList<int>>("expected");
        const QList<int> firstWidths {70, 169, 169, 352, 169, 94, 0, 0, 1};
        // When the widths already fill or pass the room, nothing changes.
        QTest::newRow("columns wider than the list keep their widths") << firstWidths << 597 << firstWidths;
        // Columns 0 or 1 wide keep their width; the others share the free room in proportion: 400
        // spare pixels go 100 and 300 to the columns 100 and 300 wide.
        QTest::newRow("free room shared in proportion, hidden columns alone")
            << QList<int> {100, 0, 300, 1} << 801 << QList<int> {200, 0, 600, 1};
        // Rounding leaves pixels over, which these rows expect to go one each to the first
        // columns: 10, 10, 10 in 32 become 11, 11, 10, so the sum is exact.
        QTest::newRow("leftover pixels make the sum exact")
            << QList<int> {10, 10, 10} << 32 << QList<int> {11, 11, 10};
        QTest::newRow("the first columns on a wide list")
            << firstWidths << 1193 << QList<int> {82, 197, 197, 410, 197, 109, 0, 0, 1};
        QTest::newRow("only hidden columns") << QList<int> {0, 1} << 500 << QList<int> {0, 1};
        // With only hidden columns, or none, nothing changes.
        QTest::newRow("no columns") << QList<int>() << 500 << QList<int>();
    }
    void filledColumnWidths()
    {
        QFETCH(QList<int>, widths);
        QFETCH(int, available);
        QFETCH(QList<int>, expected);
        const QList<int> filled = FilledColumnWidths(widths, available);
        QCOMPARE(filled, expected);
    }

    void placedOnScreen_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("expected");
        const QList<QRect> one {{0, 0, 1280, 1024}};
        const QList<QRect> two {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
        QTest::newRow("on the screen: stays") << QRect(100, 100, 640, 480) << one << QRect(100, 100, 640, 480);
        QTest::newRow("on the second screen: stays") << QRect(2000, 100, 640, 480) << two << QRect(2000, 100, 640, 480);
        // A frame off to the right is moved left until its right edge meets the screen's: 1280 -
        // 640 = 640.
        QTest::newRow("beyond the right edge") << QRect(3000, 100, 640, 480) << one << QRect(640, 100, 640, 480);
        QTest::newRow("title bar above the screen") << QRect(100, -50, 640, 480) << one << QRect(100, 0, 640, 480);
        // A frame with only a corner of its title bar on the screen is moved fully onto it.
        QTest::newRow("only a corner of the title bar shown")
            << QRect(1250, 100, 640, 480) << one << QRect(640, 100, 640, 480);
        // A frame running below the screen is moved up to fit: 1024 - 480 = 544.
        QTest::newRow("below the screen") << QRect(100, 1010, 640, 480) << one << QRect(100, 544, 640, 480);
        // A frame larger than the screen goes to the screen's top left corner and keeps its size.
        QTest::newRow("larger than the screen: its top left corner")
            << QRect(5000, 5000, 2000, 1500) << one << QRect(0, 0, 2000, 1500);
        // A frame on no screen goes onto the first screen in the list, here the one starting at x
        // 1280.
        QTest::newRow("onto the first screen named") << QRect(-3000, 100, 640, 480) << two.mid(1) + one
                                                     << QRect(1280, 100, 640, 480);
        // With no screens known the frame is left where it is.
        QTest::newRow("no screens known: stays") << QRect(-3000, 100, 640, 480) << QList<QRect>()
                                                 << QRect(-3000, 100, 640, 480);
    }
    void placedOnScreen()
    {
        QFETCH(QRect, frame);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, expected);
        QCOMPARE(PlacedOnScreen(frame, screens), expected);
    }

    void screenSetupNameIgnoresTheOrder()
    {
        const QRect left(0, 0, 1280, 1024);
        const QRect right(1280, 0, 1920, 1080);
        // Each screen is written as width x height at x.y, joined with underscores, with the left
        // screen first in whichever order they are given; a different number of screens gives a
        // different name.
        QCOMPARE(WindowLayoutSettings::ScreenSetupName({right, left}), QStringLiteral("1280x1024at0.0_1920x1080at1280.0"));
        QCOMPARE(WindowLayoutSettings::ScreenSetupName({left, right}), WindowLayoutSettings::ScreenSetupName({right, left}));
        QVERIFY(WindowLayoutSettings::ScreenSetupName({left}) != WindowLayoutSettings::ScreenSetupName({left, right}));
    }
};

QTEST_GUILESS_MAIN(HelperTest)
#include "tst_helpers.moc"
