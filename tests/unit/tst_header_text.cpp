// Header text for people: the fields read from a TOP reply, encoded words
// decoded in the charsets iconv knows, anything doubtful shown as it came;
// dates read as moments.
#include <gmime/gmime.h> // before Qt: glib uses "signals" as a name, Qt as a keyword

#include "messages/GMimeLibrary.h"
#include "messages/HeaderDate.h"
#include "messages/HeaderExtraction.h"
#include "messages/HeaderIdentity.h"
#include "messages/HeaderTextDecoder.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

namespace {

// A TOP reply whose Received field runs over lines of 60 characters to
// about `size` bytes, with comments and an encoded word on every line.
QString FoldedReceived(qsizetype size)
{
    // The folded field starts with a normal first line, the way a real Received field does.
    QString reply = QStringLiteral("+OK\r\nReceived: from relay.example (relay [192.0.2.1]) by mx.example");
    // Each added piece starts with CR LF and a tab, so all of it continues one folded Received
    // field; the loop can overshoot size by less than one piece.
    const QString line = QStringLiteral("\r\n\t(via =?UTF-8?Q?Gr=C3=BC=C3=9Fe?= hop) by relay.example");
    while (reply.size() < size)
        reply += line;
    // A short Subject after the long field, then the empty line and the closing dot, so there are
    // always exactly two header fields and readers must get past the long one.
    return reply + QStringLiteral("\r\nSubject: danach\r\n\r\n.\r\n");
}

} // namespace

// Data-driven QtTest cases: each _data slot fills rows, and QtTest runs the slot of the same name
// once per row, taking its columns with QFETCH.
class HeaderTextTest : public QObject
{
    Q_OBJECT

private slots:
    void decode_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        // Adds a row whose expected text is the raw text itself, for input the decoder must show
        // exactly as it came.
        const auto same = [](const char* name, const QString& raw) { QTest::newRow(name) << raw << raw; };

        // Q and B encodings in several charsets, upper and lower case; each row's expected text is
        // the plain result the decoder must give.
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
        // A language tag after a star in the charset part is ignored and the charset in front of
        // it is used.
        QTest::newRow("RFC 2231 language") << "=?UTF-8*de?Q?Gr=C3=BC=C3=9Fe?=" << QStringLiteral("Grüße");
        // Blanks between two adjacent encoded words are dropped, so the decoded pieces join
        // directly.
        QTest::newRow("adjacent words: blank between dropped")
            << "=?UTF-8?Q?Gr=C3=BC?= =?UTF-8?Q?=C3=9Fe?=" << QStringLiteral("Grüße");
        QTest::newRow("adjacent padded base64 words")
            << "=?UTF-8?B?R3LDvMOfZQ==?= =?UTF-8?B?IGF1cw==?=" << QStringLiteral("Grüße aus");
        // The bytes of one character are spread over two words separated by a tab; the expected
        // whole text shows the words' bytes must be joined before they are converted.
        QTest::newRow("a character split between two words")
            << "=?UTF-8?B?R3LD?=\t=?UTF-8?B?vMOfZQ==?=" << QStringLiteral("Grüße");
        // Adjacent words in different charsets are each converted in their own charset and still
        // lose the blank between them; the blanks around plain text stay.
        QTest::newRow("two charsets in one subject")
            << "=?ISO-8859-1?Q?Gr=FC=DFe?= =?KOI8-R?B?8NLJ18XU?= und =?UTF-8?Q?=E2=82=AC?="
            << QStringLiteral("GrüßeПривет und €");
        QTest::newRow("mixed with plain text") << "Re: =?UTF-8?Q?Pr=C3=BCfung?= (2. Versuch)"
                                               << QStringLiteral("Re: Prüfung (2. Versuch)");
        QTest::newRow("Q with _ and =20") << "=?UTF-8?Q?a_b=20c?=" << "a b c";
        // An encoded word longer than 75 characters is still decoded.
        QTest::newRow("longer than 75 characters")
            << "=?UTF-8?Q?" + QString(40, QLatin1Char('x')) + "_" + QString(40, QLatin1Char('y')) + "?="
            << QString(40, QLatin1Char('x')) + " " + QString(40, QLatin1Char('y'));
        // Base64 that lacks its padding is still accepted, while the rows that follow must come
        // back unchanged.
        QTest::newRow("missing base64 padding") << "=?UTF-8?B?R3LDvMOfZQ?=" << QStringLiteral("Grüße");
        // From here each row is a single word that cannot be decoded; on any such error the raw
        // word is shown, never a partly decoded one.
        same("malformed base64", QStringLiteral("=?UTF-8?B?invalid!!?="));
        same("unknown charset", QStringLiteral("=?X-UNKNOWN-CS?Q?Gr=FC=DFe?="));
        same("bytes the charset does not allow", QStringLiteral("=?UTF-8?Q?=FF=FE?="));
        // Unlike the split above, no following word completes the character, so the word stays
        // raw.
        same("a character cut off at the end", QStringLiteral("=?UTF-8?B?R3LD?="));
        same("broken Q escape", QStringLiteral("=?UTF-8?Q?a=ZZb?="));
        same("unknown encoding", QStringLiteral("=?UTF-8?X?abc?="));
        same("no closing", QStringLiteral("=?UTF-8?Q?abc"));
        // A broken word does not count as an encoded word for joining: the blank beside it stays,
        // while the good word is still decoded.
        QTest::newRow("broken word beside a good one: blank kept")
            << "=?UTF-8?B?invalid!!?= =?UTF-8?Q?gut?=" << "=?UTF-8?B?invalid!!?= gut";
        same("plain umlauts", QStringLiteral("Grüße"));
        // Decoded control bytes, NUL included, stay in the result as characters.
        QTest::newRow("control characters stay characters") << "=?UTF-8?Q?a=1Bb=00c?="
                                                            << QStringLiteral("a\x1b" "b") + QChar(0) + "c";
    }
    void decode()
    {
        QFETCH(QString, raw);
        QFETCH(QString, shown);
        // One decoder serves both calls, so anything it keeps between calls is exercised too.
        HeaderTextDecoder decoder;
        QCOMPARE(decoder.Decode(raw), shown);
        QCOMPARE(decoder.Decode(raw), shown); // the same with the charset known
    }

    void readDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("seconds"); // -1: cannot be read
        // Every readable row names this same moment, ten o'clock UTC, written in another zone or
        // form.
        const qint64 tenUtc = QDateTime(QDate(2026, 12, 7), QTime(10, 0), Qt::UTC).toSecsSinceEpoch();
        QTest::newRow("RFC 5322") << "Mon, 7 Dec 2026 11:00:00 +0100" << tenUtc;
        QTest::newRow("other zone, same moment") << "Mon, 07 Dec 2026 05:00:00 -0500" << tenUtc;
        QTest::newRow("GMT") << "Mon, 7 Dec 2026 10:00:00 GMT" << tenUtc;
        // EST stands for -0500, so five o'clock EST is ten o'clock UTC.
        QTest::newRow("obsolete zone name") << "Mon, 7 Dec 2026 05:00:00 EST" << tenUtc;
        // The two-digit year must give the same year as the four-digit rows, and a missing weekday
        // and missing seconds are accepted.
        QTest::newRow("two-digit year, no weekday") << "7 Dec 26 10:00 +0000" << tenUtc;
        QTest::newRow("comment after the zone") << "Mon, 7 Dec 2026 10:00:00 +0000 (UTC)" << tenUtc;
        // Text that cannot be read, and empty text, give no value, shown as -1 through value_or.
        QTest::newRow("garbage") << "gestern" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
    }
    void readDate()
    {
        QFETCH(QString, text);
        QFETCH(qint64, seconds);
        QCOMPARE(ReadHeaderDate(text).value_or(-1), seconds);
    }

    // The usual form is read without GMime; it must give what GMime gives,
    // also for days, times and zones out of range and weekdays that do not
    // fit the date.
    void usualDatesReadAsGMimeReadsThem()
    {
        // GMime has to be set up before g_mime_utils_header_decode_date is used below.
        InitialiseGMime();
        // A fixed seed makes every run check the same 20000 texts, so a failing text can be met
        // again.
        QRandomGenerator random(20261213);
        // Lower-case names and a weekday that does not exist are mixed in, so both readers are
        // compared on names they may refuse.
        const char* const weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun", "mon", "Xyz"};
        const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "dec"};
        for (int i = 0; i < 20000; ++i) {
            // pick drives three choices at once: below 20 there is no weekday, below 5 the year
            // ranges over four digits, and a multiple of 7 leaves out the seconds.
            const int pick = random.bounded(100);
            const QString weekday = pick < 20 ? QString() : QString::fromLatin1(weekdays[random.bounded(9)]) + QStringLiteral(", ");
            // Days up to 32, hours up to 25, minutes and seconds up to 61 and zone digits up to
            // 2599 go past the valid ranges on purpose.
            const int day = random.bounded(0, 33);
            const QString dayText = random.bounded(2) ? QString::number(day) : QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
            const int year = pick < 5 ? random.bounded(1000, 10000) : random.bounded(1890, 2110);
            const QString seconds = pick % 7 == 0 ? QString() : QStringLiteral(":%1").arg(random.bounded(0, 62), 2, 10, QLatin1Char('0'));
            // The text has the usual shape: optional weekday and comma, day with or without a
            // leading zero, month, year, hours:minutes with optional seconds, then a sign and four
            // zone digits.
            const QString text = QStringLiteral("%1%2 %3 %4 %5:%6%7 %8%9")
                                     .arg(weekday, dayText, QString::fromLatin1(months[random.bounded(13)]))
                                     .arg(year)
                                     .arg(random.bounded(0, 26), 2, 10, QLatin1Char('0'))
                                     .arg(random.bounded(0, 62), 2, 10, QLatin1Char('0'))
                                     .arg(seconds, random.bounded(2) ? QStringLiteral("+") : QStringLiteral("-"))
                                     .arg(random.bounded(0, 2600), 4, 10, QLatin1Char('0'));
            // expected stays empty when GMime cannot read the text, so both readers must also
            // agree on what they reject.
            std::optional<qint64> expected;
            // The GDateTime GMime returns is released right after its seconds are taken.
            if (GDateTime* moment = g_mime_utils_header_decode_date(text.toUtf8().constData())) {
                expected = g_date_time_to_unix(moment);
                g_date_time_unref(moment);
            }
            // The text goes into the failure message, so a mismatch names its input.
            QVERIFY2(ReadHeaderDate(text) == expected, qPrintable(text));
        }
    }

    void extractAddress_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // The address is taken from angle brackets or stands bare, and a comment in parentheses is
        // left out.
        QTest::newRow("display name") << "Anna Beispiel <anna@example.org>" << "anna@example.org";
        QTest::newRow("bare") << "anna@example.org" << "anna@example.org";
        QTest::newRow("comment") << "news@example.com (Newsletter)" << "news@example.com";
        // These rows expect the first word holding an @ to be returned: a trailing comma stays
        // with it, and a quoted name with an @ wins over the address after it.
        QTest::newRow("two addresses") << "a@example.org, b@example.org" << "a@example.org,";
        QTest::newRow("quoted name with @") << "\"x@y\" <a@example.org>" << "\"x@y\"";
        // With no @ anywhere the whole value comes back unchanged.
        QTest::newRow("no @") << "Undisclosed recipients:;" << "Undisclosed recipients:;";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("double blank") << "Anna  <a@example.org>" << "a@example.org";
    }
    void extractAddress()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(ExtractAddress(value), expected);
    }

    void headerValue_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        // A field needs its name, a colon and a blank; more blanks after that are skipped, a tab
        // is kept, and blanks at the end are dropped.
        QTest::addColumn<QString>("expected"); // "(none)" when the field is not of that name
        QTest::newRow("subject") << "Subject: Hallo Welt " << "subject" << "Hallo Welt";
        QTest::newRow("any case") << "SUBJECT: x" << "subject" << "x";
        QTest::newRow("empty value") << "Subject: " << "subject" << "";
        QTest::newRow("no blank after colon") << "Subject:" << "subject" << "(none)";
        QTest::newRow("blank before colon") << "Subject : x" << "subject" << "(none)";
        QTest::newRow("tab after colon") << "Date:\tMon" << "date" << "(none)";
        QTest::newRow("several blanks") << "Date:    Mon, 1 Nov" << "date" << "Mon, 1 Nov";
        QTest::newRow("tab kept inside") << "Date: \tMon" << "date" << "\tMon";
        // The name has to match in full, so To matches neither Reply-To nor Delivered-To.
        QTest::newRow("reply-to is not to") << "Reply-To: r@example.org" << "to" << "(none)";
        QTest::newRow("delivered-to is not to") << "Delivered-To: d@example.org" << "to" << "(none)";
        QTest::newRow("closing dot") << "." << "subject" << "(none)";
    }
    void headerValue()
    {
        QFETCH(QString, field);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // The name is passed as a Latin-1 view of a temporary byte array, which lives until the
        // end of this full expression.
        QCOMPARE(HeaderValue(field, QLatin1StringView(name.toLatin1())).value_or(QStringLiteral("(none)")), expected);
    }

    // Only the header section counts, folded fields are one value, and the
    // last field of a name wins.
    void readHeaderFields_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("date");
        const QString none = QStringLiteral("(none)");
        // The From and Subject after the empty line are body text and must not replace the
        // header's.
        QTest::newRow("header and body")
            << "+OK\r\nFrom: a@example.org\r\nSubject: Echt\r\n\r\nFrom: chef@bank.example\r\nSubject: Falsch\r\n.\r\n"
            << "a@example.org" << "Echt" << none;
        // Without an empty line, everything up to the closing dot is header.
        QTest::newRow("no empty line: all header")
            << "+OK\r\nSubject: Nur Kopf\r\nDate: Mon, 7 Dec 2026 10:00:00 +0100\r\n.\r\n" << none << "Nur Kopf"
            << "Mon, 7 Dec 2026 10:00:00 +0100";
        // Continuation lines starting with a tab or with blanks join the field, and each fold
        // becomes a single blank.
        QTest::newRow("folded subject")
            << "+OK\r\nSubject: Ein langer\r\n\tBetreff\r\n  in drei Zeilen\r\nTo: b@example.org\r\n\r\n.\r\n"
            << none << "Ein langer Betreff in drei Zeilen" << none;
        // The blanks a fold leaves are one blank, as mail readers show them;
        // blanks within one line are the sender's and stay.
        QTest::newRow("folded with a tab")
            << "+OK\r\nSubject: Ein sehr langer Betreff Nummer 2\r\n\tder auf zwei Zeilen steht\r\n\r\n.\r\n" << none
            << "Ein sehr langer Betreff Nummer 2 der auf zwei Zeilen steht" << none;
        QTest::newRow("folded with spaces") << "+OK\r\nSubject: Ein Betreff\r\n        mit Einzug\r\n\r\n.\r\n"
                                            << none << "Ein Betreff mit Einzug" << none;
        QTest::newRow("blanks before the fold and after it")
            << "+OK\r\nSubject: Ende \t\r\n \tAnfang\r\n\r\n.\r\n" << none << "Ende Anfang" << none;
        QTest::newRow("a line of blanks only")
            << "+OK\r\nSubject: eins\r\n \t\r\n zwei\r\n\r\n.\r\n" << none << "eins zwei" << none;
        QTest::newRow("double blanks within a line stay")
            << "+OK\r\nSubject: zwei  Leerzeichen\r\n\tund ein Umbruch\r\n\r\n.\r\n" << none
            << "zwei  Leerzeichen und ein Umbruch" << none;
        QTest::newRow("folded address") << "+OK\r\nFrom: \"Anna Beispiel\"\r\n <anna@example.org>\r\n\r\n.\r\n"
                                        << "\"Anna Beispiel\" <anna@example.org>" << none << none;
        // A fold inside an encoded word leaves no blank, so the word reaches the decoder whole;
        // the next rows show a fold after a closed word keeping one blank.
        QTest::newRow("fold inside an encoded word") << "+OK\r\nSubject: =?UTF-8?Q?Gr=C3=BC\r\n =C3=9Fe?=\r\n\r\n.\r\n"
                                                     << none << "=?UTF-8?Q?Gr=C3=BC=C3=9Fe?=" << none;
        // When a field name repeats, the last field's value is kept.
        QTest::newRow("last one wins") << "+OK\r\nSubject: eins\r\nSubject: zwei\r\n\r\n.\r\n" << none << "zwei"
                                       << none;
        // A continuation line before any field belongs to no field and is dropped.
        QTest::newRow("continuation at the start") << "+OK\r\n x\r\nSubject: s\r\n\r\n.\r\n" << none << "s" << none;
        // The empty line right after the status line ends the header at once, so the Subject below
        // it is body.
        QTest::newRow("empty header") << "+OK\r\n\r\nSubject: Text\r\n.\r\n" << none << none << none;
        QTest::newRow("encoded word over three lines")
            << "+OK\r\nSubject: =?UTF-8?Q?Gr\r\n =C3=BC\r\n\t=C3=9Fe?=\r\n\r\n.\r\n" << none << "=?UTF-8?Q?Gr=C3=BC=C3=9Fe?="
            << none;
        QTest::newRow("fold after a closed encoded word keeps the blank")
            << "+OK\r\nSubject: =?UTF-8?Q?a?=\r\n b\r\n\r\n.\r\n" << none << "=?UTF-8?Q?a?= b" << none;
        QTest::newRow("fold after a blank: one blank")
            << "+OK\r\nSubject: =?UTF-8?Q?a \r\n b?=\r\n\r\n.\r\n" << none << "=?UTF-8?Q?a b?=" << none;
        // A fold within the charset part does not count as inside a word: the blank stays.
        QTest::newRow("fold in the charset keeps the blank")
            << "+OK\r\nSubject: =?UTF-8\r\n ?Q?a?=\r\n\r\n.\r\n" << none << "=?UTF-8 ?Q?a?=" << none;
    }
    void readHeaderFields()
    {
        QFETCH(QString, reply);
        QFETCH(QString, from);
        QFETCH(QString, subject);
        QFETCH(QString, date);
        // The three fields read here are optional: absent ones are shown as "(none)" through
        // value_or.
        const HeaderFields fields = ReadHeaderFields(reply);
        const QString none = QStringLiteral("(none)");
        QCOMPARE(fields.from.value_or(none), from);
        QCOMPARE(fields.subject.value_or(none), subject);
        QCOMPARE(fields.date.value_or(none), date);
    }

    // The subject as the table's cell shows it: unfolded, then decoded.
    void shownSubject_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the fold's tab is one blank")
            << "+OK\r\nSubject: Ein sehr langer Betreff Nummer 2\r\n\tder auf zwei Zeilen steht\r\n\r\n.\r\n"
            << "Ein sehr langer Betreff Nummer 2 der auf zwei Zeilen steht";
        QTest::newRow("encoded words across a fold")
            << "+OK\r\nSubject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe?=\r\n\t =?UTF-8?Q?_aus_Berlin?=\r\n\r\n.\r\n"
            << "Grüße aus Berlin";
        QTest::newRow("encoded word, fold, plain text")
            << "+OK\r\nSubject: =?ISO-8859-1?Q?Gr=FC=DFe?=\r\n\t\taus Berlin\r\n\r\n.\r\n" << "Grüße aus Berlin";
        QTest::newRow("plain text, fold, encoded word")
            << "+OK\r\nSubject: Viele\r\n    =?UTF-8?Q?Gr=C3=BC=C3=9Fe?=\r\n\r\n.\r\n" << "Viele Grüße";
    }
    void shownSubject()
    {
        QFETCH(QString, reply);
        QFETCH(QString, shown);
        HeaderTextDecoder decoder;
        // The two steps the table uses, chained: unfolding first lets encoded words from separate
        // lines meet, so Decode drops the blank between them.
        QCOMPARE(decoder.Decode(ReadHeaderFields(reply).subject.value_or(QString())), shown);
    }

    // Every continuation line costs the same however long the field grew: a
    // folded field of 1 MB takes about as long as a thousand of 1 KB (read
    // again for every line, it took more than a minute).
    void longFoldedFieldIsReadInLinearTime()
    {
        // About 1 KB and 1 MB of the same folded field, the large one with about a thousand times
        // as many continuation lines.
        const QString small = FoldedReceived(1024);
        const QString large = FoldedReceived(1024 * 1024);
        qsizetype fields = 0;
        QElapsedTimer timer;
        timer.start();
        // A thousand reads of the small reply against one read of the large: at linear cost both
        // totals come out about the same.
        for (int i = 0; i < 1000; ++i)
            ForEachHeaderField(small, [&](QStringView) { ++fields; });
        const qint64 smallTimes1000 = timer.nsecsElapsed();
        timer.restart();
        ForEachHeaderField(large, [&](QStringView) { ++fields; });
        const qint64 largeOnce = timer.nsecsElapsed();
        // Each reply holds two fields, Received and Subject, and 1001 replies were read.
        QCOMPARE(fields, 2 * 1001);
        qInfo("1 KB 1000 times: %lld us, 1 MB once: %lld us", smallTimes1000 / 1000, largeOnce / 1000);
        // Allows ten times the small total plus 50 ms for timing noise; a cost growing with the
        // square of the length would go far past that.
        QVERIFY2(largeOnce < 10 * smallTimes1000 + 50'000'000, "a long folded field costs more than its length");
    }

    // A field is cut for the table and the judgement at 64 Ki characters,
    // never inside a surrogate pair; the fields after it are read as usual.
    void longFieldIsCut()
    {
        // Renaming the long field to Subject makes the short Subject after it the last one, which
        // wins, so this shows reading goes on after the cut.
        const HeaderFields fields = ReadHeaderFields(FoldedReceived(1024 * 1024).replace(
            QStringLiteral("Received:"), QStringLiteral("Subject:")));
        QCOMPARE(fields.subject.value_or(QString()), QStringLiteral("danach"));
        QString longest;
        ForEachHeaderField(FoldedReceived(1024 * 1024), [&](QStringView field) {
            if (field.size() > longest.size())
                longest = field.toString();
        });
        // The cut keeps exactly 65536 characters from the start of the field.
        QCOMPARE(longest.size(), 64 * 1024);
        QVERIFY(longest.startsWith(QStringLiteral("Received: from relay.example")));

        const QString smiley = QStringLiteral("\U0001F600");
        // Each smiley is a surrogate pair, two UTF-16 units, so 40000 of them are 80000 units,
        // past the limit, and a cut at a fixed count could fall between the two halves.
        const QString unfolded = QStringLiteral("Subject: x") + smiley.repeated(40000);
        QString folded = QStringLiteral("+OK\r\nSubject: x");
        // The same subject folded every 100 smileys, so the cut is also checked on a field built
        // from several lines.
        for (int i = 0; i < 40000; i += 100)
            folded += smiley.repeated(100) + QStringLiteral("\r\n ");
        for (const QString& reply : {QStringLiteral("+OK\r\n") + unfolded + QStringLiteral("\r\n\r\n"), folded}) {
            const QString subject = ReadHeaderFields(reply).subject.value_or(QString());
            // The subject may end a little under the limit, but never over it and never on a high
            // surrogate.
            QVERIFY(subject.size() <= 64 * 1024 && subject.size() > 64 * 1024 - 200);
            QVERIFY(!subject.back().isHighSurrogate());
        }
    }

    // The same message listed with TOP n 25 and read again with TOP n 0 at a
    // server that added a header of its own has one identity; any of the
    // four fields changed makes another; no Message-ID, none.
    void headerIdentity_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("same");
        // A different field order and an added X-UIDL field keep the identity; the Message-ID in
        // the listed reply's body does not count, or this row would differ.
        QTest::newRow("TOP n 0 with a header added")
            << "+OK\r\nMessage-ID: <1@x>\r\nFrom: a@x\r\nDate: Mon, 7 Dec 2026\r\nSubject: Hallo\r\nX-UIDL: 9\r\n\r\n.\r\n"
            << true;
        QTest::newRow("another date")
            << "+OK\r\nMessage-ID: <1@x>\r\nFrom: a@x\r\nDate: Tue, 8 Dec 2026\r\nSubject: Hallo\r\n\r\n.\r\n" << false;
        QTest::newRow("another sender")
            << "+OK\r\nMessage-ID: <1@x>\r\nFrom: b@x\r\nDate: Mon, 7 Dec 2026\r\nSubject: Hallo\r\n\r\n.\r\n" << false;
        // An empty Subject is a changed subject, not a missing one.
        QTest::newRow("an empty subject")
            << "+OK\r\nMessage-ID: <1@x>\r\nFrom: a@x\r\nDate: Mon, 7 Dec 2026\r\nSubject: \r\n\r\n.\r\n" << false;
    }
    void headerIdentity()
    {
        QFETCH(QString, other);
        QFETCH(bool, same);
        const QString listed = QStringLiteral("+OK\r\nFrom: a@x\r\nSubject: Hallo\r\nDate: Mon, 7 Dec 2026\r\n"
                                              "Message-ID: <1@x>\r\n\r\nText\r\nMessage-ID: <2@x>\r\n.\r\n");
        // The listed reply has all four fields, so its key is not empty.
        QVERIFY(!HeaderIdentityKey(listed).isEmpty());
        QCOMPARE(HeaderIdentityKey(other) == HeaderIdentityKey(listed), same);
        // Without a Message-ID the key is empty, even with From and Subject present.
        QCOMPARE(HeaderIdentityKey(QStringLiteral("+OK\r\nFrom: a@x\r\nSubject: Hallo\r\n\r\n.\r\n")), QString());
    }
};

// A main without QApplication is enough, as these tests open no widgets.
QTEST_GUILESS_MAIN(HeaderTextTest)
#include "tst_header_text.moc"
