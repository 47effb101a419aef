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
};

QTEST_GUILESS_MAIN(ProtocolLogTest)
#include "tst_protocol_log.moc"
