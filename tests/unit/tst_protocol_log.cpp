#include "log/ProtocolLogStore.h"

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

    // Text in UTF-8 goes in as its bytes; the log is the same as for the
    // same text given as text: characters, lines and where each starts, also
    // after text that was given as text.
    void utf8BytesAndTextGiveTheSameLog_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << QByteArray("<-- RECEIVED: +OK\r\nFrom: a@example.org\r\n\r\nText\r\n.\r\n");
        QTest::newRow("umlauts before line ends") << QByteArray("Subject: Gr\xC3\xBC\xC3\x9F" "e\r\n\xC3\xA4\n\xC3\xB6");
        QTest::newRow("four-byte characters") << QByteArray("\xF0\x9F\x98\x80\r\nx\xF0\x9F\x98\x80y\n\xF4\x8F\xBF\xBF");
        QTest::newRow("byte order mark inside") << QByteArray("Text\r\n\xEF\xBB\xBF" "mehr\xEF\xBB\xBF");
        QTest::newRow("three-byte characters across eight") << QByteArray("abcdefg\xE2\x82\xAC" "abcdefgh\r\n\xEF\xBF\xBF.");
        QTest::newRow("no line end") << QByteArray("\xE2\x82\xAC");
    }

    void utf8BytesAndTextGiveTheSameLog()
    {
        QFETCH(QByteArray, bytes);
        ProtocolLogStore asText;
        ProtocolLogStore asBytes;
        for (ProtocolLogStore* log : {&asText, &asBytes}) {
            log->Append(QStringLiteral("--> SEND(1004): TOP 1 25\r\n"), LogColour::Red);
            log->Append(QStringLiteral("<-- RECEIVED: +OK\r\nSubject: Grüße \U0001F600\r\n"), LogColour::Blue);
        }
        asText.Append(QString::fromUtf8(bytes), LogColour::Blue);
        asBytes.AppendUtf8(bytes, LogColour::Blue);
        asText.Append(QStringLiteral("Ende\r\n"), LogColour::Black);
        asBytes.AppendUtf8("Ende\r\n", LogColour::Black);
        QCOMPARE(asBytes.Text(), asText.Text());
        QCOMPARE(asBytes.LineCount(), asText.LineCount());
        QCOMPARE(asBytes.CharEnd(), asText.CharEnd());
        QCOMPARE(asBytes.CharEnd(), asText.Text().size());
        for (qsizetype line = 0; line < asText.LineCount(); ++line) {
            QCOMPARE(asBytes.LineCharStart(line), asText.LineCharStart(line));
            QCOMPARE(asBytes.LineText(line), asText.LineText(line));
            QCOMPARE(asText.Text().mid(asText.LineCharStart(line), asText.LineText(line).size()), asText.LineText(line));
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
