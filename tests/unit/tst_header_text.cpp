// Header text for people: encoded words decoded in the charsets iconv knows,
// anything doubtful shown as it came; dates read as moments.
#include "messages/HeaderDate.h"
#include "messages/HeaderTextDecoder.h"

#include <QTest>

class HeaderTextTest : public QObject
{
    Q_OBJECT

private slots:
    void decode_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        const auto same = [](const char* name, const QString& raw) { QTest::newRow(name) << raw << raw; };

        QTest::newRow("Q, ISO-8859-1") << "=?ISO-8859-1?Q?Gr=FC=DFe?= aus Berlin" << QStringLiteral("Grüße aus Berlin");
        QTest::newRow("B, UTF-8") << "=?UTF-8?B?R3LDvMOfZQ==?=" << QStringLiteral("Grüße");
        QTest::newRow("lower-case encoding and charset") << "=?utf-8?q?Gr=c3=bc=c3=9fe?=" << QStringLiteral("Grüße");
        QTest::newRow("Windows-1252") << "=?windows-1252?Q?5_=80?=" << QStringLiteral("5 €");
        QTest::newRow("ISO-8859-15") << "=?ISO-8859-15?Q?=A4?=" << QStringLiteral("€");
        QTest::newRow("KOI8-R") << "=?KOI8-R?B?8NLJ18XU?=" << QStringLiteral("Привет");
        QTest::newRow("ISO-2022-JP") << "=?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?=" << QStringLiteral("テスト");
        QTest::newRow("GB2312") << "=?GB2312?B?xOO6ww==?=" << QStringLiteral("你好");
        QTest::newRow("Big5") << "=?Big5?B?pKSk5Q==?=" << QStringLiteral("中文");
        QTest::newRow("Shift_JIS") << "=?Shift_JIS?B?g2WDWINn?=" << QStringLiteral("テスト");
        QTest::newRow("RFC 2231 language") << "=?UTF-8*de?Q?Gr=C3=BC=C3=9Fe?=" << QStringLiteral("Grüße");
        QTest::newRow("adjacent words: blank between dropped")
            << "=?UTF-8?Q?Gr=C3=BC?= =?UTF-8?Q?=C3=9Fe?=" << QStringLiteral("Grüße");
        QTest::newRow("adjacent padded base64 words")
            << "=?UTF-8?B?R3LDvMOfZQ==?= =?UTF-8?B?IGF1cw==?=" << QStringLiteral("Grüße aus");
        QTest::newRow("a character split between two words")
            << "=?UTF-8?B?R3LD?=\t=?UTF-8?B?vMOfZQ==?=" << QStringLiteral("Grüße");
        QTest::newRow("two charsets in one subject")
            << "=?ISO-8859-1?Q?Gr=FC=DFe?= =?KOI8-R?B?8NLJ18XU?= und =?UTF-8?Q?=E2=82=AC?="
            << QStringLiteral("GrüßeПривет und €");
        QTest::newRow("mixed with plain text") << "Re: =?UTF-8?Q?Pr=C3=BCfung?= (2. Versuch)"
                                               << QStringLiteral("Re: Prüfung (2. Versuch)");
        QTest::newRow("Q with _ and =20") << "=?UTF-8?Q?a_b=20c?=" << "a b c";
        QTest::newRow("longer than 75 characters")
            << "=?UTF-8?Q?" + QString(40, QLatin1Char('x')) + "_" + QString(40, QLatin1Char('y')) + "?="
            << QString(40, QLatin1Char('x')) + " " + QString(40, QLatin1Char('y'));
        QTest::newRow("missing base64 padding") << "=?UTF-8?B?R3LDvMOfZQ?=" << QStringLiteral("Grüße");
        same("malformed base64", QStringLiteral("=?UTF-8?B?invalid!!?="));
        same("unknown charset", QStringLiteral("=?X-UNKNOWN-CS?Q?Gr=FC=DFe?="));
        same("bytes the charset does not allow", QStringLiteral("=?UTF-8?Q?=FF=FE?="));
        same("a character cut off at the end", QStringLiteral("=?UTF-8?B?R3LD?="));
        same("broken Q escape", QStringLiteral("=?UTF-8?Q?a=ZZb?="));
        same("unknown encoding", QStringLiteral("=?UTF-8?X?abc?="));
        same("no closing", QStringLiteral("=?UTF-8?Q?abc"));
        QTest::newRow("broken word beside a good one: blank kept")
            << "=?UTF-8?B?invalid!!?= =?UTF-8?Q?gut?=" << "=?UTF-8?B?invalid!!?= gut";
        same("plain umlauts", QStringLiteral("Grüße"));
        QTest::newRow("control characters stay characters") << "=?UTF-8?Q?a=1Bb=00c?="
                                                            << QStringLiteral("a\x1b" "b") + QChar(0) + "c";
    }
    void decode()
    {
        QFETCH(QString, raw);
        QFETCH(QString, shown);
        HeaderTextDecoder decoder;
        QCOMPARE(decoder.Decode(raw), shown);
        QCOMPARE(decoder.Decode(raw), shown); // the same with the charset known
    }

    void readDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("seconds"); // -1: cannot be read
        const qint64 tenUtc = QDateTime(QDate(2026, 12, 7), QTime(10, 0), Qt::UTC).toSecsSinceEpoch();
        QTest::newRow("RFC 5322") << "Mon, 7 Dec 2026 11:00:00 +0100" << tenUtc;
        QTest::newRow("other zone, same moment") << "Mon, 07 Dec 2026 05:00:00 -0500" << tenUtc;
        QTest::newRow("GMT") << "Mon, 7 Dec 2026 10:00:00 GMT" << tenUtc;
        QTest::newRow("obsolete zone name") << "Mon, 7 Dec 2026 05:00:00 EST" << tenUtc;
        QTest::newRow("two-digit year, no weekday") << "7 Dec 26 10:00 +0000" << tenUtc;
        QTest::newRow("comment after the zone") << "Mon, 7 Dec 2026 10:00:00 +0000 (UTC)" << tenUtc;
        QTest::newRow("garbage") << "gestern" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
    }
    void readDate()
    {
        QFETCH(QString, text);
        QFETCH(qint64, seconds);
        QCOMPARE(ReadHeaderDate(text).value_or(-1), seconds);
    }
};

QTEST_GUILESS_MAIN(HeaderTextTest)
#include "tst_header_text.moc"
