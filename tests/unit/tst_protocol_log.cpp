#include "session/ProtocolLogStore.h"

#include <QTest>

class ProtocolLogTest : public QObject
{
    Q_OBJECT

private slots:
    void linesKeepTheirColours()
    {
        ProtocolLogStore log;
        log.Append(QStringLiteral("--> SEND(1001): USER anna\r\n"), LogColour::Red);
        log.Append(QStringLiteral("<-- RECEIVED: +OK\r\nFrom: a"), LogColour::Blue);
        // A note after a piece that stopped inside a line continues that line.
        log.Append(QStringLiteral("     [ Notiz ]\r\n\r\n"), LogColour::Black);

        QCOMPARE(log.LineCount(), 5); // the last, empty line is where the next append goes
        QCOMPARE(log.LineText(0), QStringLiteral("--> SEND(1001): USER anna"));
        QCOMPARE(log.LineText(2), QStringLiteral("From: a     [ Notiz ]"));
        QCOMPARE(log.LineText(3), QString());
        const auto segments = log.LineSegments(2);
        QCOMPARE(segments.size(), size_t(2));
        QCOMPARE(segments[0].text, QStringLiteral("From: a"));
        QCOMPARE(segments[0].colour, LogColour::Blue);
        QCOMPARE(segments[1].text, QStringLiteral("     [ Notiz ]"));
        QCOMPARE(segments[1].colour, LogColour::Black);
    }

    // Replies in ASCII go in as their bytes; the log is the same as for the
    // same text given as text, also after text that is not ASCII.
    void asciiBytesAndTextGiveTheSameLog()
    {
        ProtocolLogStore asText;
        ProtocolLogStore asBytes;
        const QString first = QStringLiteral("--> SEND(1004): TOP 1 25\r\n");
        const QString umlauts = QStringLiteral("<-- RECEIVED: +OK\r\nSubject: Grüße\r\n.\r\n");
        const QByteArray reply = "<-- RECEIVED: +OK\r\nFrom: a@example.org\r\n\r\nText\r\n.\r\n";
        for (ProtocolLogStore* log : {&asText, &asBytes}) {
            log->Append(first, LogColour::Red);
            log->Append(umlauts, LogColour::Blue);
        }
        asText.Append(QString::fromLatin1(reply), LogColour::Blue);
        asBytes.AppendAscii(reply, LogColour::Blue);
        QCOMPARE(asBytes.Text(), asText.Text());
        QCOMPARE(asBytes.LineCount(), asText.LineCount());
        QCOMPARE(asBytes.CharEnd(), asText.CharEnd());
        for (qsizetype line = 0; line < asText.LineCount(); ++line) {
            QCOMPARE(asBytes.LineCharStart(line), asText.LineCharStart(line));
            QCOMPARE(asBytes.LineText(line), asText.LineText(line));
        }
    }

    void linesRunAcrossChunks()
    {
        ProtocolLogStore log;
        log.Append(QStringLiteral("Anfang Grüße "), LogColour::Blue);
        const QString big = QString(1 << 20, QLatin1Char('x'));
        log.Append(big + QStringLiteral("\r\nEnde"), LogColour::Blue);
        QCOMPARE(log.LineCount(), 2);
        QCOMPARE(log.LineText(0), QStringLiteral("Anfang Grüße ") + big);
        QCOMPARE(log.LineText(1), QStringLiteral("Ende"));
        QCOMPARE(log.Text(), QStringLiteral("Anfang Grüße ") + big + QStringLiteral("\r\nEnde"));
        QVERIFY(log.LongestLineBytes() > (1 << 20));
    }

    // Past its limit the log sheds its oldest text: what stays is the newest
    // text, whole lines in their colours, and the limit holds even for a
    // flood of empty lines, whose line starts cost more than their bytes.
    void oldestTextGoesPastTheLimit_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("ordinary lines") << QStringLiteral("<-- RECEIVED: +OK 17 4711 Grüße");
        QTest::newRow("empty lines") << QString();
    }
    void oldestTextGoesPastTheLimit()
    {
        QFETCH(QString, line);
        const qsizetype limit = 8 * ProtocolLogStore::ChunkSize;
        ProtocolLogStore log(limit);
        qsizetype appended = 0;
        for (int i = 0; appended < 2 * limit; ++i) {
            const QString text = line + QString::number(i % 10) + QStringLiteral("\r\n");
            log.Append(text, (i / 1000) % 2 ? LogColour::Blue : LogColour::Red);
            appended += text.toUtf8().size();
            QVERIFY2(log.MemoryBytes() <= limit, qPrintable(QString::number(log.MemoryBytes())));
        }
        QVERIFY(log.DroppedLines() > 0);
        // Each line costs 16 bytes of starts (bytes and characters), so of
        // empty lines a sixth of the limit is text.
        QVERIFY(log.ByteSize() > limit / 8);
        // The newest lines are all there, in order and in their colours.
        const qsizetype last = log.LineCount() - 2; // the final, empty line is where the next append goes
        const int lastIndex = int(log.DroppedLines() + last);
        QCOMPARE(log.LineText(last), line + QString::number(lastIndex % 10));
        const auto segments = log.LineSegments(last);
        QCOMPARE(segments.size(), size_t(1));
        QCOMPARE(segments[0].colour, (lastIndex / 1000) % 2 ? LogColour::Blue : LogColour::Red);
        QCOMPARE(log.LineText(last - 1), line + QString::number((lastIndex - 1) % 10));
        // The first line kept may be the tail of a cut one, never anything else.
        QVERIFY((line + QString::number((log.DroppedLines()) % 10)).endsWith(log.LineText(0)));
        QVERIFY(log.Text().endsWith(line + QString::number(lastIndex % 10) + QStringLiteral("\r\n")));
        // Character positions stay true past the dropped text.
        QCOMPARE(log.TextBetween(log.CharBase(), log.CharEnd()), log.Text());
        QCOMPARE(log.TextBetween(log.LineCharStart(last - 1), log.LineCharStart(last)),
                 log.LineText(last - 1) + QStringLiteral("\r\n"));
        QCOMPARE(log.LineAt(log.LineCharStart(last) + 1), last);
        QCOMPARE(log.TextBetween(log.CharBase() - 100, log.CharBase() + 2), log.Text().left(2));
    }
};

QTEST_GUILESS_MAIN(ProtocolLogTest)
#include "tst_protocol_log.moc"
