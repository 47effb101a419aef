// Finding marked messages again after a new logon: a doubtful list deletes
// nothing, so that no message is deleted on a doubt.
#include "session/UidlMatching.h"

#include "MultiLineReply.h"

#include <QTest>

namespace {

// "position id size" for each marked row, "-" for a row without id.
std::vector<MarkedMessage> Marked(const QStringList& rows)
{
    std::vector<MarkedMessage> marked;
    for (const QString& row : rows) {
        const QStringList parts = row.split(QLatin1Char(' '));
        const QByteArray id = parts.at(1) == QLatin1String("-") ? QByteArray() : parts.at(1).toLatin1();
        marked.push_back({parts.at(0).toInt(), {id, parts.at(2).toLongLong()}});
    }
    return marked;
}

// "row:number" for each deletion, in the order of the marked rows.
QString Deletions(const DeletionMatch& match)
{
    QStringList shown;
    for (const DeletionMatch::Deletion& deletion : match.deletions)
        shown.append(QStringLiteral("%1:%2").arg(deletion.position).arg(deletion.number));
    return shown.join(QLatin1Char(' '));
}

} // namespace

class UidlMatchingTest : public QObject
{
    Q_OBJECT

private slots:
    // The listing had the ids a, b and c with the sizes 100, 200 and 300 on
    // rows 1 to 3, unless a row says otherwise.
    void matchMarkedMessages_data()
    {
        QTest::addColumn<QStringList>("listing"); // the listing's UIDL lines
        QTest::addColumn<QStringList>("marked");  // "row id size"
        QTest::addColumn<QStringList>("ids");     // the new session's UIDL lines
        QTest::addColumn<QStringList>("sizes");   // the new session's LIST lines
        QTest::addColumn<QString>("deleted");     // "row:number", in the order of the rows
        // gone, ambiguous, size changed, without id, doubtful lists
        QTest::addColumn<QList<int>>("leftAlone");
        const QStringList abc {"1 a", "2 b", "3 c"};
        const QStringList sizes {"1 100", "2 200", "3 300"};
        const QStringList rows13 {"1 a 100", "3 c 300"};
        QTest::newRow("all found at their numbers") << abc << rows13 << abc << sizes << "1:1 3:3"
                                                    << QList<int> {0, 0, 0, 0, 0};
        QTest::newRow("one gone, the other moved up")
            << abc << rows13 << QStringList {"1 b", "2 c"} << QStringList {"1 200", "2 300"} << "3:2"
            << QList<int> {1, 0, 0, 0, 0};
        QTest::newRow("an id there twice now")
            << abc << rows13 << QStringList {"1 a", "2 a", "3 c"} << sizes << "3:3" << QList<int> {0, 1, 0, 0, 0};
        QTest::newRow("another size now")
            << abc << rows13 << abc << QStringList {"1 100", "2 200", "3 301"} << "1:1" << QList<int> {0, 0, 1, 0, 0};
        QTest::newRow("a row without id") << abc << QStringList {"1 - 100", "3 c 300"} << abc << sizes << "3:3"
                                          << QList<int> {0, 0, 0, 1, 0};
        QTest::newRow("an id on two rows of the listing")
            << QStringList {"1 a", "2 a", "3 c"} << QStringList {"1 a 100", "3 c 300"} << QStringList {"1 a", "2 c"}
            << QStringList {"1 100", "2 300"} << "3:2" << QList<int> {0, 1, 0, 0, 0};
        // The listing stopped after row 3; its UIDL had named a once more.
        QTest::newRow("an id the listing named twice, once beyond its rows")
            << QStringList {"1 a", "2 b", "3 c", "4 a"} << rows13 << abc << sizes << "3:3"
            << QList<int> {0, 1, 0, 0, 0};
        // All sizes alike: a single lookup of each number matched the wrong message.
        QTest::newRow("LIST names a number UIDL does not")
            << abc << QStringList {"3 c 100"} << abc << QStringList {"1 100", "2 100", "3 100", "4 100"} << ""
            << QList<int> {0, 0, 0, 0, 1};
        QTest::newRow("UIDL and LIST name different numbers")
            << abc << QStringList {"1 a 100", "2 b 100"} << abc << QStringList {"1 100", "2 100", "4 100"} << ""
            << QList<int> {0, 0, 0, 0, 2};
        QTest::newRow("UIDL names a number LIST does not")
            << abc << rows13 << QStringList {"1 a", "2 b", "3 c", "4 d"} << sizes << "" << QList<int> {0, 0, 0, 0, 2};
        QTest::newRow("a faulty UIDL line now")
            << abc << rows13 << QStringList {"1 a", "2 b", "3 c", "3x c"} << sizes << ""
            << QList<int> {0, 0, 0, 0, 2};
        QTest::newRow("a faulty LIST line now")
            << abc << rows13 << abc << QStringList {"1 100", "2 200", "3 300", "3 &H12C"} << ""
            << QList<int> {0, 0, 0, 0, 2};
        QTest::newRow("a faulty UIDL line in the listing")
            << QStringList {"1 a", "2 b", "3 c", "1x a"} << rows13 << abc << sizes << "" << QList<int> {0, 0, 0, 0, 2};
        QTest::newRow("an empty mailbox now")
            << abc << rows13 << QStringList() << QStringList() << "" << QList<int> {2, 0, 0, 0, 0};
    }
    void matchMarkedMessages()
    {
        QFETCH(QStringList, listing);
        QFETCH(QStringList, marked);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, sizes);
        QFETCH(QString, deleted);
        QFETCH(QList<int>, leftAlone);
        const DeletionMatch match = MatchMarkedMessages(Marked(marked), ReadUidlReply(MultiLineReply(listing)),
                                                        ReadUidlReply(MultiLineReply(ids)), ReadListReply(MultiLineReply(sizes)));
        QCOMPARE(Deletions(match), deleted);
        QCOMPARE((QList<int> {match.gone, match.ambiguous, match.sizeChanged, match.withoutId, match.doubtfulLists}),
                 leftAlone);
    }

    // Rows 1 to 3 were listed with the ids a, b and c, the sizes 100, 200
    // and 300 and the header identities A, B and C; rows 1 and 2 are marked.
    // The server names its messages with these ids and header identities now.
    void matchGoneRowsByHeader_data()
    {
        QTest::addColumn<QStringList>("now");      // "number id identity [size]" of each message now
        QTest::addColumn<QString>("deleted");      // "row:number"
        QTest::addColumn<QList<int>>("counts");    // found by header, gone, header ambiguous
        QTest::newRow("all with new ids") << QStringList {"1 x A", "2 y B", "3 z C"} << "1:1 2:2"
                                          << QList<int> {2, 0, 0};
        QTest::newRow("one gone, the other moved up") << QStringList {"1 y B"} << "2:1" << QList<int> {1, 1, 0};
        QTest::newRow("a header twice now") << QStringList {"1 x A", "2 y A"} << "" << QList<int> {0, 1, 1};
        // A was deleted elsewhere, and a copy of it delivered since (another
        // trace, so another size) is no reason to delete anything.
        QTest::newRow("a copy of a deleted message, other size")
            << QStringList {"1 y B", "2 x A 130"} << "2:1" << QList<int> {1, 0, 1};
        // While the server names an id of the listing, its ids are stable: a
        // newcomer with a gone row's header is another message.
        QTest::newRow("a listed id still there, newcomers with the gone rows' headers")
            << QStringList {"1 c C", "2 x A", "3 y B"} << "" << QList<int> {0, 2, 0};
        QTest::newRow("one by id, a newcomer with the other's header")
            << QStringList {"1 a A", "2 y B"} << "1:1" << QList<int> {0, 1, 0};
        QTest::newRow("a marked row's id now on another header")
            << QStringList {"1 b A"} << "2:1" << QList<int> {0, 1, 0};
    }
    void matchGoneRowsByHeader()
    {
        QFETCH(QStringList, now);
        QFETCH(QString, deleted);
        QFETCH(QList<int>, counts);
        std::vector<MarkedMessage> marked = Marked({"1 a 100", "2 b 200"});
        marked[0].headerKey = QStringLiteral("A");
        marked[1].headerKey = QStringLiteral("B");
        const QHash<QString, int> listedKeys {{QStringLiteral("A"), 1}, {QStringLiteral("B"), 1}, {QStringLiteral("C"), 1}};
        const QHash<QString, QString> listedSizes {{"a", "100"}, {"b", "200"}, {"c", "300"},
                                                   {"A", "100"}, {"B", "200"}, {"C", "300"}};
        QStringList ids, sizes;
        QHash<qint32, QString> currentKeys;
        for (const QString& message : now) {
            const QStringList parts = message.split(QLatin1Char(' '));
            ids.append(parts.at(0) + QLatin1Char(' ') + parts.at(1));
            // The size its id, else its header, was listed with, unless given.
            const QString size = parts.size() > 3 ? parts.at(3) : listedSizes.value(parts.at(1), listedSizes.value(parts.at(2)));
            sizes.append(parts.at(0) + QLatin1Char(' ') + size);
            currentKeys.insert(parts.at(0).toInt(), parts.at(2));
        }
        const UidlReply listed = ReadUidlReply(MultiLineReply({"1 a", "2 b", "3 c"}));
        const UidlReply current = ReadUidlReply(MultiLineReply(ids));
        DeletionMatch match = MatchMarkedMessages(marked, listed, current, ReadListReply(MultiLineReply(sizes)));
        MatchGoneRowsByHeader(match, marked, listedKeys, listed, current, ReadListReply(MultiLineReply(sizes)), currentKeys,
                              true);
        QCOMPARE(Deletions(match), deleted);
        QCOMPARE((QList<int> {match.foundByHeader, match.gone, match.headerAmbiguous}), counts);
    }

    // Row 1 was found by id at number 1, row 2 by its header at number 2;
    // row 2 was listed with `listedText` and reads `textNow` (none: refused).
    void confirmFoundByHeader_data()
    {
        QTest::addColumn<QString>("listedText");
        QTest::addColumn<QString>("textNow");
        QTest::addColumn<QString>("deleted");   // "row:number"
        QTest::addColumn<QList<int>>("counts"); // found by header, text differs, headers unread
        const QString listed = QStringLiteral("+OK\r\nReceived: by mx; Mon, 7 Dec 2026 10:02:11 +0100\r\n"
                                              "Message-ID: <2@example.org>\r\nSubject: Zwei\r\n\r\nText\r\n.\r\n");
        const QString withUidl = QStringLiteral("+OK\r\nReceived: by mx; Mon, 7 Dec 2026 10:02:11 +0100\r\n"
                                                "Message-ID: <2@example.org>\r\nSubject: Zwei\r\nX-UIDL: %1\r\n"
                                                "\r\nText\r\n.\r\n");
        QTest::newRow("the same text") << listed << listed << "1:1 2:2" << QList<int> {1, 0, 0};
        QTest::newRow("another status line") << listed << QString(listed).replace("+OK", "+OK 120 octets")
                                             << "1:1 2:2" << QList<int> {1, 0, 0};
        // A server that names its ids in the header, listed and now.
        QTest::newRow("another id in X-UIDL") << withUidl.arg("1a2b") << withUidl.arg("77ff") << "1:1 2:2"
                                              << QList<int> {1, 0, 0};
        QTest::newRow("X-UIDL folded, in lower case")
            << listed << QString(listed).replace("\r\n\r\n", "\r\nx-uidl:\r\n 77ff\r\n\r\n") << "1:1 2:2"
            << QList<int> {1, 0, 0};
        QTest::newRow("another body of the same length")
            << listed << QString(listed).replace("Text", "Test") << "1:1" << QList<int> {0, 1, 0};
        QTest::newRow("a copy delivered again (another trace)")
            << listed << QString(listed).replace("10:02:11", "10:09:47") << "1:1" << QList<int> {0, 1, 0};
        QTest::newRow("X-UIDL in the body is text")
            << withUidl.arg("1a2b").replace("\r\n\r\nText", "\r\n\r\nX-UIDL: 1")
            << withUidl.arg("1a2b").replace("\r\n\r\nText", "\r\n\r\nX-UIDL: 2") << "1:1"
            << QList<int> {0, 1, 0};
        QTest::newRow("the text refused now") << listed << QString() << "1:1" << QList<int> {0, 0, 1};
    }
    void confirmFoundByHeader()
    {
        QFETCH(QString, listedText);
        QFETCH(QString, textNow);
        QFETCH(QString, deleted);
        QFETCH(QList<int>, counts);
        DeletionMatch match;
        match.deletions = {{1, 1}, {2, 2, true}};
        match.foundByHeader = 1;
        QHash<qint32, QString> current {{1, listedText}};
        if (!textNow.isNull())
            current.insert(2, textNow);
        ConfirmFoundByHeader(match, {{1, listedText}, {2, listedText}}, current);
        QCOMPARE(Deletions(match), deleted);
        QCOMPARE((QList<int> {match.foundByHeader, match.textDiffers, match.headersUnread}), counts);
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

    void summaryOfDoubtfulLists()
    {
        DeletionMatch match;
        match.doubtfulLists = 2;
        QCOMPARE(DescribeDeletionMatch(match),
                 QStringLiteral("Von 2 markierten Nachrichten wurden 0 gelöscht.\n\n2 markierte Nachrichten wurden nicht "
                                "angetastet, weil sie sich nicht sicher wiederfinden ließen:\n- 2 wegen fehlerhafter "
                                "oder widersprüchlicher Listen des Servers (UIDL, LIST)\n\nSie stehen nach dem neuen "
                                "Einlesen wieder in der Liste."));
    }
};

QTEST_GUILESS_MAIN(UidlMatchingTest)
#include "tst_uidl_matching.moc"
