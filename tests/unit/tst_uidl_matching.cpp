// Reading UIDL and LIST replies for finding marked messages again: a doubtful
// line gives no id or size, so that no message is deleted on a doubt.
#include "session/UidlMatching.h"

#include <QTest>

class UidlMatchingTest : public QObject
{
    Q_OBJECT

private slots:
    void readUniqueIds_data()
    {
        QTest::addColumn<QString>("line");    // one line of the reply
        QTest::addColumn<QByteArray>("id");   // the id of message 1, empty for none
        const QString longest(70, QLatin1Char('x'));
        QTest::newRow("ordinary") << "1 000000014b8fa2e1" << QByteArray("000000014b8fa2e1");
        QTest::newRow("70 characters") << "1 " + longest << longest.toLatin1();
        QTest::newRow("71 characters") << "1 " + longest + "x" << QByteArray();
        QTest::newRow("blank inside the id") << "1 ab cd" << QByteArray();
        QTest::newRow("control character") << "1 ab\tcd" << QByteArray();
        QTest::newRow("beyond ASCII") << QStringLiteral("1 abä") << QByteArray();
        QTest::newRow("no id") << "1 " << QByteArray();
        QTest::newRow("number not decimal") << "+1 abc" << QByteArray();
        QTest::newRow("named twice") << "1 abc\r\n1 abd" << QByteArray();
    }
    void readUniqueIds()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, id);
        const auto ids = ReadUniqueIds("+OK\r\n" + line + "\r\n2 other\r\n.\r\n");
        QCOMPARE(ids.value(1), id);
        QCOMPARE(ids.value(2), QByteArray("other")); // the other lines are read as ever
        QVERIFY(!ids.contains(0));
    }

    void readSizes()
    {
        const auto sizes = ReadSizes("+OK 5 messages\r\n1 100\r\n2 12x\r\n3 300\r\n3 301\r\n4 99999999999\r\n.\r\n");
        QCOMPARE(sizes.value(1, -1), 100);
        QVERIFY(!sizes.contains(2)); // not a number
        QVERIFY(!sizes.contains(3)); // named twice
        QCOMPARE(sizes.value(4, -1), 99999999999);
    }

    void summaryCountsInGerman()
    {
        DeletionMatch match;
        match.deletions = {{1, 1}};
        QCOMPARE(DescribeDeletionMatch(match), QString()); // all as marked
        match.gone = 2;
        match.withoutId = 1;
        QCOMPARE(DescribeDeletionMatch(match),
                 QStringLiteral("Von 4 markierten Nachrichten wurden 1 gelöscht.\n\n2 markierte Nachrichten waren schon "
                                "nicht mehr auf dem Server.\n\n1 markierte Nachricht wurde nicht angetastet, weil sie "
                                "sich nicht sicher wiederfinden ließ:\n- 1 ohne Kennung (UIDL) vom Server\n\nSie stehen "
                                "nach dem neuen Einlesen wieder in der Liste."));
    }
};

QTEST_GUILESS_MAIN(UidlMatchingTest)
#include "tst_uidl_matching.moc"
