// The readers of the server's multi-line replies: CAPA, the LIST the
// listing reads, UIDL, and the LIST read to find messages again. A doubtful
// line gives no id or size, so that no message is deleted on a doubt.
#include "session/ReplyParsers.h"

#include "MultiLineReply.h"

#include <QTest>

namespace {

// What a CAPA reply was read as: the capabilities that are there, by name.
QString Shown(const ServerCapabilities& read)
{
    // Each capability the reply turned on adds its name here in this fixed order, whatever order
    // the reply used, so a test row can check the whole read against one string; a reply that
    // turns nothing on gives "".
    QStringList shown;
    if (read.stls)
        shown << "STLS";
    if (read.pipelining)
        shown << "PIPELINING";
    if (read.listsUidl)
        shown << "UIDL";
    if (read.offersUser)
        shown << "USER";
    // SASL appears only when at least one mechanism was read, so a bare "SASL" line shows the same
    // as no SASL line at all.
    if (!read.sasl.isEmpty())
        shown << "SASL(" + read.sasl.join(QLatin1Char(' ')) + ")";
    return shown.join(QLatin1Char(' '));
}

} // namespace

class ReplyParsersTest : public QObject
{
    Q_OBJECT

private slots:
    void readCapaReply_data()
    {
        QTest::addColumn<QStringList>("lines"); // the reply's lines after the status
        // The summary Shown() is expected to give, in its own fixed order rather than the reply's.
        QTest::addColumn<QString>("read");
        QTest::newRow("nothing offered") << QStringList {} << "";
        // Capabilities the summary does not track (CAPA, TOP, RESP-CODES, AUTH-RESP-CODE) add
        // nothing, and the result follows Shown's order, not the order of the lines.
        QTest::newRow("Dovecot") << QStringList {"CAPA", "TOP", "UIDL", "RESP-CODES", "PIPELINING", "AUTH-RESP-CODE",
                                                 "STLS", "USER", "SASL PLAIN LOGIN"}
                                 << "STLS PIPELINING UIDL USER SASL(PLAIN LOGIN)";
        QTest::newRow("any case") << QStringList {"stls", "Pipelining", "uidl", "user"}
                                  << "STLS PIPELINING UIDL USER";
        QTest::newRow("blanks around the word") << QStringList {"  STLS", "UIDL  ", " USER "} << "STLS UIDL USER";
        // A line is named by its first word alone: a prefixed or suffixed word turns nothing on,
        // and neither does a known name that only comes later in the line.
        QTest::newRow("only the first word names it")
            << QStringList {"X-STLS", "UIDLX", "IMPLEMENTATION UIDL STLS", "TOP USER"} << "";
        // Mechanisms are split on runs of blanks and upper-cased, so "SASL  xoauth2   OAuthBearer"
        // gives XOAUTH2 and OAUTHBEARER.
        QTest::newRow("mechanisms in upper case")
            << QStringList {"SASL  xoauth2   OAuthBearer"} << "SASL(XOAUTH2 OAUTHBEARER)";
        QTest::newRow("SASL without mechanisms") << QStringList {"SASL"} << "";
        // A later SASL line replaces the earlier mechanism list instead of adding to it.
        QTest::newRow("the last SASL line counts")
            << QStringList {"SASL PLAIN", "SASL OAUTHBEARER"} << "SASL(OAUTHBEARER)";
        // A bare line feed inside a line does not start a new line, so neither UIDL nor STLS is
        // recognised here.
        QTest::newRow("a lone line feed stays in its line")
            << QStringList {"UIDL\nSTLS"} << "";
    }
    void readCapaReply()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, read);
        const ServerCapabilities capabilities = ReadCapaReply(MultiLineReply(lines));
        // Every row, the empty reply included, must come back marked answered, so an empty
        // capability set still counts as a read reply.
        QVERIFY(capabilities.answered);
        QCOMPARE(Shown(capabilities), read);
    }

    void readScanListReply_data()
    {
        QTest::addColumn<QString>("reply");
        // The sizes expected for messages 1, 2, 3 and so on, in that order.
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<QString>("badLine"); // empty: none
        // 99999999999 does not fit in 32 bits, so sizes are 64-bit values.
        QTest::newRow("ordinary") << MultiLineReply({"1 100", "2 200", "3 99999999999"})
                                  << QList<qint64> {100, 200, 99999999999} << "";
        QTest::newRow("empty mailbox") << MultiLineReply({}) << QList<qint64> {} << "";
        QTest::newRow("more after the size (RFC 1939)") << MultiLineReply({"1 100 extra", "2 200"})
                                                        << QList<qint64> {100, 200} << "";
        QTest::newRow("leading zero") << MultiLineReply({"01 100", "2 200"}) << QList<qint64> {100, 200} << "";
        // Rows must count 1, 2, 3 with no gap; the first number out of sequence ends the rows,
        // keeps the sizes before it and names no bad line, so here only 100 remains.
        QTest::newRow("a gap ends the rows") << MultiLineReply({"1 100", "3 300", "4 400"}) << QList<qint64> {100} << "";
        QTest::newRow("a number named twice ends the rows")
            << MultiLineReply({"1 100", "1 101", "2 200"}) << QList<qint64> {100} << "";
        // Counting must start at 1, so a first row numbered 2 gives no sizes and no bad line.
        QTest::newRow("not beginning at 1") << MultiLineReply({"2 200"}) << QList<qint64> {} << "";
        // A size that is not plain decimal ends the rows and is reported whole as the bad line;
        // sizes before it stay and those after it are dropped.
        QTest::newRow("no decimal size") << MultiLineReply({"1 100", "2 0x64", "3 300"}) << QList<qint64> {100}
                                         << "2 0x64";
        QTest::newRow("no size") << MultiLineReply({"1 100", "2"}) << QList<qint64> {100} << "2";
        // Exactly one blank may separate the number from the size.
        QTest::newRow("two blanks before the size") << MultiLineReply({"1  100"}) << QList<qint64> {} << "1  100";
        QTest::newRow("negative size") << MultiLineReply({"1 -5"}) << QList<qint64> {} << "1 -5";
        QTest::newRow("no number") << MultiLineReply({"1 100", "x 200"}) << QList<qint64> {100} << "x 200";
        // Message numbers are limited to 32 bits: 4294967297 is 2^32 + 1, so the line is bad
        // rather than read as message 1.
        QTest::newRow("number beyond 32 bits") << MultiLineReply({"4294967297 100"}) << QList<qint64> {}
                                               << "4294967297 100";
        // These rows are raw reply text; rows after the terminating "." line are never read.
        QTest::newRow("nothing read past the dot")
            << QStringLiteral("+OK\r\n1 100\r\n.\r\n2 200\r\n") << QList<qint64> {100} << "";
        // The "2 300" on the status line is not a row, so only "1 100" counts.
        QTest::newRow("status line never read as a row")
            << QStringLiteral("+OK 2 300\r\n1 100\r\n.\r\n") << QList<qint64> {100} << "";
    }
    void readScanListReply()
    {
        QFETCH(QString, reply);
        QFETCH(QList<qint64>, sizes);
        QFETCH(QString, badLine);
        const ScanListReply read = ReadScanListReply(reply);
        // Copied into a QList so the sizes compare element by element with the row.
        QCOMPARE(QList<qint64>(read.sizes.begin(), read.sizes.end()), sizes);
        QCOMPARE(read.badLine.value_or(QString()), badLine);
        // An empty expected bad line stands for none, so both its text and its presence are
        // checked.
        QCOMPARE(read.badLine.has_value(), !badLine.isEmpty());
    }

    void readUidlReply_data()
    {
        QTest::addColumn<QString>("line");  // one line of the reply
        QTest::addColumn<QByteArray>("id"); // the id of message 1, empty for none
        QTest::addColumn<bool>("faulty");
        // Seventy characters is the longest id accepted; one more makes the line faulty.
        const QString longest(70, QLatin1Char('x'));
        QTest::newRow("ordinary") << "1 000000014b8fa2e1" << QByteArray("000000014b8fa2e1") << false;
        QTest::newRow("70 characters") << "1 " + longest << longest.toLatin1() << false;
        QTest::newRow("leading zero in the number") << "01 abc" << QByteArray("abc") << false;
        QTest::newRow("71 characters") << "1 " + longest + "x" << QByteArray() << true;
        // An id must be a single word of printable ASCII: a blank, a tab or a non-ASCII letter
        // makes the line faulty.
        QTest::newRow("blank inside the id") << "1 ab cd" << QByteArray() << true;
        QTest::newRow("two blanks before the id") << "1  abc" << QByteArray() << true;
        QTest::newRow("control character") << "1 ab\tcd" << QByteArray() << true;
        QTest::newRow("beyond ASCII") << QStringLiteral("1 abä") << QByteArray() << true;
        QTest::newRow("no id") << "1 " << QByteArray() << true;
        QTest::newRow("no blank") << "1" << QByteArray() << true;
        QTest::newRow("empty line") << "" << QByteArray() << true;
        QTest::newRow("sign") << "+1 abc" << QByteArray() << true;
        // Message numbers start at 1, so 0 is faulty.
        QTest::newRow("number 0") << "0 abc" << QByteArray() << true;
        // Only a plain decimal number with no sign, prefix, exponent or trailing junk names a
        // message.
        QTest::newRow("hexadecimal number") << "&H1 abc" << QByteArray() << true;
        QTest::newRow("junk after the number") << "1x abc" << QByteArray() << true;
        QTest::newRow("number with exponent") << "1e0 abc" << QByteArray() << true;
        QTest::newRow("number beyond 32 bits") << "4294967297 abc" << QByteArray() << true;
        // The CR LF makes message 1 appear twice; the reply turns faulty and message 1 keeps
        // neither id, not even the first.
        QTest::newRow("named twice") << "1 abc\r\n1 abd" << QByteArray() << true;
    }
    void readUidlReply()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, id);
        QFETCH(bool, faulty);
        // A well-formed line for message 2 always follows, to show that a faulty line costs only
        // its own message's id.
        const UidlReply read = ReadUidlReply(MultiLineReply({line, "2 other"}));
        QCOMPARE(read.ids.value(1), id);
        QCOMPARE(read.faulty, faulty);
        QCOMPARE(read.ids.value(2), QByteArray("other")); // the other lines are read as ever
        // When message 1's id was dropped, only message 2's id is left.
        QCOMPARE(read.ids.size(), id.isEmpty() ? 1 : 2);
    }

    void repeatedIds()
    {
        const UidlReply read = ReadUidlReply(MultiLineReply({"1 a", "2 b", "3 a", "4 c", "5 a"}));
        // An id named several times (here "a", three times) appears once in repeatedIds.
        QCOMPARE(read.repeatedIds, QSet<QByteArray> {"a"});
        QVERIFY(!read.faulty); // an id twice is the server's right, and shows as repeated
        // Repeated ids are still kept under each of their message numbers.
        QCOMPARE(read.ids.size(), 5);
    }

    void readListReply_data()
    {
        QTest::addColumn<QString>("line"); // one line of the reply
        QTest::addColumn<qint64>("size");  // the size of message 1, -1 for none
        QTest::addColumn<bool>("faulty");
        QTest::newRow("ordinary") << "1 100" << qint64(100) << false;
        QTest::newRow("empty message") << "1 0" << qint64(0) << false;
        QTest::newRow("beyond 32 bits") << "1 99999999999" << qint64(99999999999) << false;
        // 9223372036854775808 is 2^63, one above the largest qint64, so the line is faulty rather
        // than wrapped to a negative size.
        QTest::newRow("beyond 63 bits") << "1 9223372036854775808" << qint64(-1) << true;
        QTest::newRow("junk after the size") << "1 12x" << qint64(-1) << true;
        // Text after the size, set off by a blank, is allowed, as in the listing.
        QTest::newRow("more after the size (RFC 1939)") << "1 100 extra" << qint64(100) << false;
        QTest::newRow("blank after the size") << "1 100 " << qint64(100) << false;
        QTest::newRow("hexadecimal size") << "1 &H64" << qint64(-1) << true;
        QTest::newRow("C hexadecimal size") << "1 0x64" << qint64(-1) << true;
        QTest::newRow("size with exponent") << "1 1e2" << qint64(-1) << true;
        QTest::newRow("negative size") << "1 -5" << qint64(-1) << true;
        QTest::newRow("no size") << "1 " << qint64(-1) << true;
        QTest::newRow("junk after the number") << "1x 100" << qint64(-1) << true;
        // As with UIDL, a number named twice leaves message 1 with no size at all.
        QTest::newRow("named twice") << "1 300\r\n1 301" << qint64(-1) << true;
    }
    void readListReply()
    {
        QFETCH(QString, line);
        QFETCH(qint64, size);
        QFETCH(bool, faulty);
        const ListReply read = ReadListReply(MultiLineReply({line, "2 200"}));
        // value(1, -1) turns a missing size into -1, the table's mark for none.
        QCOMPARE(read.sizes.value(1, -1), size);
        QCOMPARE(read.faulty, faulty);
        // Message 2's size must be read whatever happened to message 1.
        QCOMPARE(read.sizes.value(2, -1), 200);
    }
};

QTEST_GUILESS_MAIN(ReplyParsersTest)
#include "tst_reply_parsers.moc"
