// The reply reader alone: every way the network can cut a transcript gives
// the same replies; bytes beyond the replies expected stay unread; bounds.
#include "session/ReplyReader.h"

#include <QTest>

namespace {

using Shapes = QList<ReplyShape>;

// What the reader made of a transcript: the whole replies, and the pieces
// put together per reply (they must add up to the reply).
struct Outcome {
    // The full text of each complete reply, in arrival order.
    QList<QByteArray> replies;
    // Whether each reply in replies was positive, at the same index.
    QList<bool> positive;
    // For each complete reply, all piece bytes since the previous complete piece, joined;
    // comparing them with replies shows the pieces add up exactly.
    QList<QByteArray> joinedPieces;
    // Bytes the reader still holds after the last arrival.
    QByteArray unread;
    // The first fault reported; once one is seen, later arrivals are not fed.
    ReplyReader::Fault fault = ReplyReader::Fault::None;
};

// Expects every shape up front, each with the same byte limit (1 << 20 by default), then feeds the
// arrivals in turn, closing a reply whenever a piece is marked complete.
Outcome Read(const Shapes& shapes, const QList<QByteArray>& arrivals, qsizetype maxBytes = 1 << 20)
{
    ReplyReader reader;
    // All replies are expected before any byte arrives, as when commands are pipelined.
    for (ReplyShape shape : shapes)
        reader.Expect(shape, maxBytes);
    Outcome outcome;
    QByteArray pieces;
    for (const QByteArray& arrival : arrivals) {
        const ReplyReader::Result result = reader.Feed(arrival);
        for (const ReplyPiece& piece : result.pieces) {
            pieces += piece.bytes;
            if (piece.complete) {
                outcome.replies.append(piece.reply.text);
                outcome.positive.append(piece.reply.ok);
                outcome.joinedPieces.append(pieces);
                pieces.clear();
            }
        }
        if (result.fault != ReplyReader::Fault::None) {
            outcome.fault = result.fault;
            break;
        }
    }
    // Read after the loop, so it covers bytes left by any arrival, including one cut short by a
    // fault.
    outcome.unread = reader.UnreadBytes();
    return outcome;
}

} // namespace

// Needed so ResponseCode can be a QTest data column.
Q_DECLARE_METATYPE(ResponseCode)

class ReplyReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void everySplitGivesTheSameReplies_data()
    {
        QTest::addColumn<Shapes>("shapes");
        QTest::addColumn<QList<QByteArray>>("replies");
        const auto line = ReplyShape::Line;
        const auto list = ReplyShape::List;
        // The dot-stuffed "..punkt" line stays in the expected reply text, so the reply text keeps
        // the bytes exactly as they arrived.
        const QByteArray top = "+OK\r\nFrom: a@example.org\r\nSubject: x\r\n\r\n..punkt\r\n.\r\n";
        QTest::newRow("logon and lock-step listing")
            << Shapes {line, line, line, line, list, line}
            << QList<QByteArray> {"+OK ready\r\n", "+OK\r\n", "+OK Logged in.\r\n", "+OK 1 120\r\n", top,
                                  "-ERR no such message\r\n"};
        // A negative status ends a List reply at its status line, so the refused TOP takes one
        // line; "+OK\r\n.\r\n" is a list with no rows.
        QTest::newRow("pipelined window: LIST, TOPs, a refused TOP between them")
            << Shapes {list, list, list, list}
            << QList<QByteArray> {"+OK 3 messages\r\n1 10\r\n2 20\r\n3 30\r\n.\r\n", top,
                                  "-ERR Message 2 expunged.\r\n", "+OK\r\n.\r\n"};
        QTest::newRow("deletion run") << Shapes {line, line, line, line}
                                      << QList<QByteArray> {"+OK\r\n", "+OK deleted\r\n", "-ERR locked\r\n",
                                                            "+OK bye\r\n"};
        // Every dot here except the last sits next to other characters or bare line feeds, and
        // none of them ends the list; only the final ".\r\n" does.
        QTest::newRow("lines that only look like the end")
            << Shapes {list, line}
            << QList<QByteArray> {"+OK\r\n.x\r\n\n.\r\n..\r\nA\r\n.\n.\r\n.\r\n", "+OK\r\n"};
        // Blanks may come before the status, and a bare line feed ends a status line just as CR LF
        // does.
        QTest::newRow("blanks before the status, bare line feeds")
            << Shapes {line, list, line} << QList<QByteArray> {"  +OK\n", " +OK\r\nx\r\n.\r\n", "+OK\n"};
    }
    void everySplitGivesTheSameReplies()
    {
        QFETCH(Shapes, shapes);
        QFETCH(QList<QByteArray>, replies);
        const QByteArray transcript = replies.join();

        const Outcome whole = Read(shapes, {transcript});
        QCOMPARE(whole.replies, replies);
        QCOMPARE(whole.joinedPieces, replies);
        QVERIFY(whole.unread.isEmpty());

        // Tries every two-part cut, from one byte at the front to one byte at the end, and names
        // the failing cut.
        for (qsizetype cut = 1; cut < transcript.size(); ++cut) {
            const Outcome split = Read(shapes, {transcript.left(cut), transcript.mid(cut)});
            QVERIFY2(split.replies == replies && split.joinedPieces == replies, qPrintable(QString::number(cut)));
            QCOMPARE(split.positive, whole.positive);
        }
        // Feeds the transcript one byte at a time, the finest split there is.
        QList<QByteArray> bytes;
        for (char c : transcript)
            bytes.append(QByteArray(1, c));
        const Outcome trickled = Read(shapes, bytes);
        QCOMPARE(trickled.replies, replies);
        QCOMPARE(trickled.joinedPieces, replies);
    }

    void statusDecidesOnlyWhenItsLineIsWhole()
    {
        // "+O" alone is not yet a negative reply.
        const Outcome outcome = Read({ReplyShape::List}, {"+O", "K\r\nSubject: x\r\n.\r\n"});
        QCOMPARE(outcome.replies, QList<QByteArray> {"+OK\r\nSubject: x\r\n.\r\n"});
        QCOMPARE(outcome.positive, QList<bool> {true});
        QCOMPARE(Read({ReplyShape::List}, {"-ERR gone\r\n"}).positive, QList<bool> {false});
        // The status is matched case-sensitively, so "+ok" is not positive.
        QCOMPARE(Read({ReplyShape::Line}, {"+ok\r\n"}).positive, QList<bool> {false});
    }

    void bytesBeyondTheExpectedRepliesStayUnread()
    {
        // Only one Line is expected, so the "+OK injected" that follows, though split across two
        // arrivals, stays unread instead of becoming a reply.
        const Outcome outcome = Read({ReplyShape::Line}, {"+OK Begin TLS\r\n+OK inj", "ected\r\n"});
        QCOMPARE(outcome.replies, QList<QByteArray> {"+OK Begin TLS\r\n"});
        QCOMPARE(outcome.unread, QByteArray("+OK injected\r\n"));

        // A reply expected later does not take bytes that came before it.
        ReplyReader reader;
        reader.Expect(ReplyShape::Line);
        // One reply is expected, so one piece comes back and the second line waits.
        QCOMPARE(reader.Feed("+OK\r\n+OK early\r\n").pieces.size(), 1);
        QVERIFY(reader.HasUnreadBytes());
        // With nothing more expected, even an empty feed yields no piece and leaves the held bytes
        // as they were.
        QVERIFY(reader.Feed("").pieces.isEmpty());
        QCOMPARE(reader.UnreadBytes(), QByteArray("+OK early\r\n"));
    }

    // Status and response code are read once, from the status line.
    void statusAndResponseCode_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("err");
        QTest::addColumn<ResponseCode>("code");
        using C = ResponseCode;
        QTest::newRow("plain") << QByteArray("+OK 2 320\r\n") << true << false << C::None;
        QTest::newRow("leading blanks") << QByteArray("   +OK\r\n") << true << false << C::None;
        // Only upper-case "+OK" is positive; "+Ok" is neither ok nor an error.
        QTest::newRow("mixed case") << QByteArray("+Ok\r\n") << false << false << C::None;
        QTest::newRow("no plus") << QByteArray("OK\r\n") << false << false << C::None;
        // Only blanks, not tabs, may come before the status.
        QTest::newRow("leading tab") << QByteArray("\t+OK\r\n") << false << false << C::None;
        QTest::newRow("negative") << QByteArray("-ERR no\r\n") << false << true << C::None;
        // A code starting SYS/TEMP, deeper levels included, is SysTemp; any other SYS/ code counts
        // as SysPerm.
        QTest::newRow("SYS/TEMP") << QByteArray("-ERR [SYS/TEMP] busy\r\n") << false << true << C::SysTemp;
        QTest::newRow("SYS/TEMP deeper") << QByteArray("-ERR [SYS/TEMP/LOAD] busy\r\n") << false << true << C::SysTemp;
        QTest::newRow("SYS/PERM") << QByteArray(" -ERR [SYS/PERM] broken\r\n") << false << true << C::SysPerm;
        QTest::newRow("SYS, other") << QByteArray("-ERR [SYS/X] broken\r\n") << false << true << C::SysPerm;
        QTest::newRow("AUTH") << QByteArray("-ERR [AUTH] wrong\r\n") << false << true << C::Auth;
        QTest::newRow("IN-USE") << QByteArray("-ERR [IN-USE] locked\r\n") << false << true << C::InUse;
        QTest::newRow("LOGIN-DELAY") << QByteArray("-ERR [LOGIN-DELAY] wait\r\n") << false << true << C::LoginDelay;
        QTest::newRow("unknown") << QByteArray("-ERR [XYZ] hm\r\n") << false << true << C::Other;
        // A code needs a blank before "[" and a closing "]", or no code is read at all.
        QTest::newRow("no blank before") << QByteArray("-ERR[SYS/TEMP]\r\n") << false << true << C::None;
        QTest::newRow("not closed") << QByteArray("-ERR [SYS/TEMP\r\n") << false << true << C::None;
        // Codes are matched case-sensitively, so a lower-case code is Other, not SysTemp.
        QTest::newRow("lower case") << QByteArray("-ERR [sys/temp]\r\n") << false << true << C::Other;
    }
    void statusAndResponseCode()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, ok);
        QFETCH(bool, err);
        QFETCH(ResponseCode, code);
        ReplyReader reader;
        reader.Expect(ReplyShape::Line);
        const ReplyReader::Result result = reader.Feed(status);
        // A Line reply that arrives whole comes back as a single piece.
        QCOMPARE(result.pieces.size(), 1);
        const Reply& reply = result.pieces.first().reply;
        QCOMPARE(reply.ok, ok);
        QCOMPARE(reply.IsErr(), err);
        QCOMPARE(reply.code, code);
    }

    void bounds()
    {
        // A line longer than MaxLineLength that has not yet ended is a LineTooLong fault before
        // its end ever arrives, whether it is a Line status or a List status.
        QCOMPARE(Read({ReplyShape::Line}, {QByteArray(ReplyReader::MaxLineLength + 1, 'x')}).fault,
                 ReplyReader::Fault::LineTooLong);
        QCOMPARE(Read({ReplyShape::List}, {"+OK " + QByteArray(ReplyReader::MaxLineLength, 'x')}).fault,
                 ReplyReader::Fault::LineTooLong);
        // The line here runs MaxLineLength + 4 bytes before its CR LF yet gives no fault, because
        // its end arrives in the same feed.
        QCOMPARE(Read({ReplyShape::Line}, {"+OK " + QByteArray(ReplyReader::MaxLineLength, 'x') + "\r\n"}).fault,
                 ReplyReader::Fault::None); // whole, if long
        // With a 150-byte limit the reply reaches 205 bytes (5 + 100 + 100) with no end, so it is
        // cut off as ReplyTooLong before any reply completes.
        const Outcome big = Read({ReplyShape::List}, {"+OK\r\n", QByteArray(100, 'y'), QByteArray(100, 'y')}, 150);
        QCOMPARE(big.fault, ReplyReader::Fault::ReplyTooLong);
        QVERIFY(big.replies.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ReplyReaderTest)
#include "tst_reply_reader.moc"
