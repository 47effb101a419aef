// The learning filter: the tokens it takes from a TOP reply, Robinson's
// estimate with Fisher's combination, and its database: learning counts each
// message once, a correction moves the counts, undo and reset restore the
// earlier state exactly, a damaged file is moved aside.
#include "messages/HeaderTextDecoder.h"
#include "messages/MarkingRules.h"
#include "messages/MessageTable.h"
#include "messages/RowBuilder.h"
#include "spam/SpamFilter.h"
#include "spam/SpamJudge.h"
#include "spam/SpamTokens.h"
#include "util/WireText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a TOP reply as a server sends it: the status line, then Received, From, To and Subject
// fields, any further header lines, the empty line, the body and the terminating dot. Everything
// is joined with CRLF and encoded as UTF-8.
QByteArray TopReply(const QString& from, const QString& subject, const QStringList& body,
                    const QStringList& moreHeader = {})
{
    QStringList lines {QStringLiteral("+OK message follows"),
                       QStringLiteral("Received: from out.sender.example by mx.provider.de with ESMTP"),
                       QStringLiteral("From: ") + from, QStringLiteral("To: bert@provider.de"),
                       QStringLiteral("Subject: ") + subject};
    // The trailing empty string makes the join end in CRLF after the dot, as on the wire.
    lines << moreHeader << QString() << body << QStringLiteral(".") << QString();
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

// The learning key identifies the message across calls, so learning it again counts only once. The
// tokens are what gets counted. Each message gets a fresh decoder.
MessageToLearn ToLearn(const QByteArray& reply)
{
    HeaderTextDecoder decoder;
    const QString text = QString::fromUtf8(reply);
    return {LearningKey(text), MessageTokens(text, decoder)};
}

// Ten messages of `spammer` as spam and ten of others as wanted, all with
// the same words: the sender decides.
void Teach(SpamFilter& filter, const QString& spammer)
{
    QList<MessageToLearn> spam;
    QList<MessageToLearn> wanted;
    for (int i = 0; i < 10; ++i) {
        // The key ignores the status line and the body (see learningKeyIgnoresStatusLineAndBody),
        // and the spammer is the same in all ten. The numbered subject is therefore what makes
        // these ten messages rather than one.
        const QString subject = QStringLiteral("Termin %1").arg(i);
        spam << ToLearn(TopReply(spammer, subject, {"Dank und Gruss"}));
        wanted << ToLearn(TopReply(QStringLiteral("kollege%1@firma.example").arg(i), subject, {"Dank und Gruss"}));
    }
    // Ten of each is also the least the filter needs before it scores at all (see
    // scoresOnlyAfterTenOfEach), so a filter taught here can score immediately.
    QVERIFY(filter.Learn(spam, true));
    QVERIFY(filter.Learn(wanted, false));
}

// Every row of every table, in order: the database's whole content.
QStringList DatabaseContent(const QString& path)
{
    QStringList content;
    {
        // A second connection under its own name reads the file the filter has open. The enclosing
        // block ends the lifetime of the connection and its queries before removeDatabase, which
        // Qt needs to remove the connection while nothing still uses it.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inspection"));
        database.setDatabaseName(path);
        if (!database.open())
            return {QStringLiteral("cannot open")};
        QSqlQuery tables(database);
        // Tables are read in name order and rows are sorted by their first two columns. The list
        // therefore does not depend on the order in which rows were written, and two states
        // compare equal exactly when their contents are equal.
        tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (tables.next()) {
            const QString table = tables.value(0).toString();
            QSqlQuery rows(database);
            rows.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(table));
            while (rows.next()) {
                QStringList values {table};
                // NULL is written out as a word so that it differs from an empty string.
                for (int i = 0; i < rows.record().count(); ++i)
                    values << (rows.value(i).isNull() ? QStringLiteral("NULL") : rows.value(i).toString());
                // Each row comes out as "table|value|value..."; tokenCounts below reads a tokens
                // row as the token followed by its two counts.
                content << values.join(QLatin1Char('|'));
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("inspection"));
    return content;
}

// Two kinds of mail with their own words and senders, and words both share.
class Corpus
{
public:
    // The seed fixes the random sequence, so each test's corpus, and its outcome, is the same on
    // every run.
    explicit Corpus(quint32 seed)
        : random_(seed)
    {
    }

    // Each word comes from a roll of 0–99: below 45 from the kind's own words, 45–97 from the
    // shared words, and 98–99 from the other kind's words, so 2 words in 100 mislead. Spam comes
    // from 50 names at 30 domains, wanted mail from 15 colleagues at one domain. Each message has
    // a five-word subject and twelve lines of eight words.
    QByteArray Message(bool spam)
    {
        const QStringList& own = spam ? spamWords_ : wantedWords_;
        const QStringList& other = spam ? wantedWords_ : spamWords_;
        const auto word = [&] {
            const int dice = random_.bounded(100);
            const QStringList& from = dice < 45 ? own : dice < 98 ? sharedWords_ : other;
            return from.at(random_.bounded(from.size()));
        };
        const auto words = [&](int count) {
            QStringList line;
            for (int i = 0; i < count; ++i)
                line << word();
            return line.join(QLatin1Char(' '));
        };
        const QString sender = spam ? QStringLiteral("angebot%1@deals%2.example")
                                          .arg(random_.bounded(50))
                                          .arg(random_.bounded(30))
                                    : QStringLiteral("kollege%1@firma.example").arg(random_.bounded(15));
        QStringList body;
        for (int i = 0; i < 12; ++i)
            body << words(8);
        // The random Message-ID makes each message's header, and so its learning key, differ even
        // when the words repeat.
        return TopReply(sender, words(5), body, {QStringLiteral("Message-ID: <%1@x>").arg(random_.generate())});
    }

private:
    QRandomGenerator random_;
    // Each list is split on single spaces, one word per entry.
    const QStringList spamWords_ = QStringLiteral(
        "gewinn casino rabatt kredit lotto bonus gratis sofort exklusiv millionen jackpot pillen abnehmen "
        "angebot sparen reich schnell garantiert risikofrei klicken jetzt preis gutschein erbschaft "
        "investition rendite bitcoin wunder diät dating singles").split(QLatin1Char(' '));
    const QStringList wantedWords_ = QStringLiteral(
        "projekt besprechung protokoll termin bericht entwurf kunde vertrag rechnung abteilung quartal "
        "planung team budget präsentation freigabe anhang korrektur meilenstein workshop schulung "
        "urlaub vertretung server wartung release kalender agenda ergebnis").split(QLatin1Char(' '));
    const QStringList sharedWords_ = QStringLiteral(
        "und der die das heute bitte danke gruß morgen woche noch auch mit für von eine einen nicht "
        "sie wir ihr uns ihnen hier dort mehr neu alle zeit frage antwort").split(QLatin1Char(' '));
};

} // namespace

class SpamFilterTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function. Each function gets a new file name, test-1.sqlite,
    // test-2.sqlite and so on, in the one temporary folder, so no test sees another's learning.
    void init()
    {
        QVERIFY(folder_.isValid());
        path_ = folder_.filePath(QStringLiteral("test-%1.sqlite").arg(++databaseCount_));
    }

    void tokensOfAMessage()
    {
        const QByteArray reply = TopReply(
            QStringLiteral("\"Anna\" <Anna@Sender.Example>"), QStringLiteral("=?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus?= Berlin"),
            {QStringLiteral("From: quoted@elsewhere.example wrote"), QStringLiteral("Kaufen, kaufen! Jetzt.")},
            {QStringLiteral("Reply-To: <Antwort@Reply.Example>"),
             QStringLiteral("Content-Type: text/plain; charset=\"UTF-8\";\r\n\tboundary=\"xyz123\""),
             QStringLiteral("X-Mailer: Mustermail 4.2"), QStringLiteral("List-Id: Neuigkeiten <news.list.example>")});
        HeaderTextDecoder decoder;
        const QStringList tokens = MessageTokens(QString::fromUtf8(reply), decoder);
        // The list shows how tokens are made. Header tokens carry the field's name as a prefix and
        // are lowercased. The From address also yields its domain, and the encoded subject is
        // decoded first. Reply-To yields only its domain. Content-Type yields the type and the
        // charset without quotes. X-Mailer splits into name and version, and List-Id yields the
        // part in angle brackets. To yields nothing. In the body a "From:" line is plain text,
        // punctuation is dropped, and "kaufen" appears once although written twice.
        const QStringList expected {"received:out.sender.example", "received:mx.provider.de",
                                    "from:anna@sender.example", "domain:sender.example", "subject:grüße",
                                    "subject:aus", "subject:berlin", "replyto:reply.example", "type:text/plain",
                                    "type:charset=utf-8", "mailer:mustermail", "mailer:4.2",
                                    "list:news.list.example", "from", "quoted@elsewhere.example", "wrote",
                                    "kaufen", "jetzt"};
        QCOMPARE(tokens, expected); // each once, in the order found; no boundary, no status line
    }

    // Scoring a listing hashes the tokens without making their texts, body
    // words straight from the bytes that came; the hashes must be those of
    // the texts that were learned, the reply decoded as the table decodes it.
    void tokenHashesAreThoseOfTheTokens_data()
    {
        // The rows mix replies built with TopReply and raw bytes, so that odd encodings, stray
        // line ends and byte order marks reach both hashing paths.
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("generated") << Corpus(5).Message(true);
        QTest::newRow("punctuation, long words, umlauts")
            << TopReply(QStringLiteral("Zoë <ZOË@Beispiel.example>"), QStringLiteral("=?UTF-8?Q?=C3=84rger?= -- !!"),
                        {QStringLiteral("..Anfang.. -x- _a_ 'b' $5 5€ ÄÖÜ straße İstanbul @@a@b.c@@"),
                         QStringLiteral("a ") + QString(30, QLatin1Char('w')) + QStringLiteral(" ")
                             + QString(31, QLatin1Char('v')) + QStringLiteral(" -.- ..."),
                         QStringLiteral("Ende\tmit\x01Steuerzeichen")},
                        {QStringLiteral("X-Mailer: Mail-Programm 2.0"), QStringLiteral("Reply-To: x@Antwort.example")});
        // A raw header whose subject is 8-bit text that is not UTF-8; the rows below add their
        // bodies byte by byte.
        const QByteArray header = "+OK\r\nFrom: a@b.example\r\nSubject: Gr\xfc\xdf" "e\r\n\r\n";
        QTest::newRow("Windows-1252 beside UTF-8, euro sign in both")
            << header + "Gr\xfc\xdf" "e f\xfcr 5\x80 und \x80" "5\r\nGr\xc3\xbc\xc3\x9f" "e f\xc3\xbcr 5\xe2\x82\xac\r\n.\r\n";
        QTest::newRow("lone line feed and carriage return inside a line, 8-bit on both sides")
            << header + "\xc3\x84rger\nGr\xfc\xdf" "e\rW\xf6rter\nEnde\r\n.\r\n";
        QTest::newRow("encoded words, terminator and dot lines in the body")
            << header + "=?UTF-8?Q?Gr=C3=BC=C3=9Fe?= =?ISO-8859-1?B?R3L832U=?=\r\n..\r\n.\r\n.x. Wort\r\n";
        QTest::newRow("long line, overlong and cut sequences, four-byte character")
            << header + QByteArray(3000, 'a') + " \xe2\x82 " + QByteArray(29, 'b') + "\xc3\xa4 \xc0\xaf Smiley\xf0\x9f\x98\x80"
                   "Ende z\xc3\r\n.\r\n";
        QTest::newRow("without an empty line, all header") << QByteArray("+OK\r\nFrom: x@y.example\r\nWort: Inhalt\r\n");
        QTest::newRow("empty status line") << QByteArray("\r\nFrom: x@y.example\r\n\r\nK\xf6rper Zeile\r\n");
        QTest::newRow("CR LF split from its line feed") << header + "erste\r\r\nzweite\r\n\nLF\r\n";
        // A byte order mark before the first field: the header decodes the
        // same alone and with a body that is not UTF-8 throughout.
        QTest::newRow("byte order mark before the first field, 8-bit body line")
            << QByteArray("+OK\r\n\xEF\xBB\xBF" "From: Boss@Chef.example\r\nSubject: Gr\xc3\xbc\xc3\x9f" "e\r\n\r\n"
                          "K\xf6rper Zeile\r\n\xEF\xBB\xBF" "Marke vorn\r\n.\r\n");
        QTest::newRow("byte order mark before the first field, UTF-8 throughout")
            << QByteArray("+OK\r\n\xEF\xBB\xBF" "From: Boss@Chef.example\r\n\r\nK\xc3\xb6rper\r\n.\r\n");
        QTest::newRow("a line of a byte order mark alone ends the header")
            << QByteArray("+OK\r\n\xEF\xBB\xBF\r\nSubject: Gr\xfc\xdf" "e\r\nFrom: b@c.example\r\n\r\nWort\r\n.\r\n");
        QTest::newRow("a status line of a byte order mark alone")
            << QByteArray("\xEF\xBB\xBF\r\nFrom: b@c.example\r\n\r\nW\xf6rter\r\n.\r\n");
        // Far more words than are taken: every path stops at the same one.
        QByteArray longBody;
        // The body grows line by line until it reaches 4 MiB. Each line mixes plain words with
        // 8-bit bytes, so every path reaches the token limit while still decoding mixed text.
        for (int i = 0; longBody.size() < 4 * 1024 * 1024; ++i)
            longBody += "wort" + QByteArray::number(i) + " K\xf6rper-" + QByteArray::number(i % 7) + " \xc3\xa4" + QByteArray::number(i) + "\r\n";
        QTest::newRow("4 MB of body") << header + longBody + ".\r\n";
    }
    void tokenHashesAreThoseOfTheTokens()
    {
        QFETCH(QByteArray, reply);
        // The reply is decoded with DecodeWireText, the decoding that the comment above attributes
        // to the table.
        const QString text = DecodeWireText(reply);
        HeaderTextDecoder decoder;
        QList<quint64> expected;
        // The expected list hashes each token text and then sorts the hashes. Both hashing paths
        // must give exactly this list: the order may differ from the tokens, but no token may be
        // missing or added.
        for (const QString& token : MessageTokens(text, decoder))
            expected.append(TokenHash(token));
        std::sort(expected.begin(), expected.end());
        QCOMPARE(MessageTokenHashes(text, decoder), expected);
        // The byte overload reads the reply undecoded and must still arrive at the same hashes as
        // the decoded text.
        QCOMPARE(MessageTokenHashes(QByteArrayView(reply), decoder), expected);
    }

    // A message of megabytes gives the tokens of its beginning: no more
    // than 2000 found, and the same as a message cut after them.
    void tokensOfALongMessageEndEarly()
    {
        QStringList body;
        // Each line holds seven words: a unique "wort" number, one of 13 "zeile" numbers and five
        // fixed words. Beyond its first lines, the message adds hardly more than one new token per
        // line.
        for (int i = 0; i < 100000; ++i)
            body << QStringLiteral("wort%1 zeile%2 und noch mehr text hier").arg(i).arg(i % 13);
        const QByteArray reply = TopReply(QStringLiteral("a@b.example"), QStringLiteral("Lang"), body);
        HeaderTextDecoder decoder;
        const QStringList tokens = MessageTokens(QString::fromUtf8(reply), decoder);
        QVERIFY(tokens.size() <= 2000);
        QVERIFY(tokens.contains(QStringLiteral("wort250"))); // seven words a line: 2000 end in line 286
        QVERIFY(!tokens.contains(QStringLiteral("wort300")));
        // Cut after 400 lines, well past where the limit falls, the message gives the same tokens,
        // so nothing after the limit affects the result.
        const QByteArray cut = TopReply(QStringLiteral("a@b.example"), QStringLiteral("Lang"), body.mid(0, 400));
        QCOMPARE(tokens, MessageTokens(QString::fromUtf8(cut), decoder));

        SpamFilter filter(path_);
        QVERIFY(filter.Learn({ToLearn(reply)}, true));
        // Each distinct token learned becomes one row of the tokens table, so the row count equals
        // the token count.
        QCOMPARE(DatabaseContent(path_).filter(QStringLiteral("tokens|")).size(), tokens.size());
    }

    // Only the header fields decide the key. A different status line or body gives the same key,
    // while one extra character in the subject gives a different one.
    void learningKeyIgnoresStatusLineAndBody()
    {
        const QByteArray reply = TopReply(QStringLiteral("a@b.example"), QStringLiteral("Hallo"), {"eins"});
        QByteArray otherStatus = reply;
        otherStatus.replace("+OK message follows", "+OK 812 octets");
        const auto key = [](const QByteArray& bytes) { return LearningKey(QString::fromUtf8(bytes)); };
        QCOMPARE(key(otherStatus), key(reply));
        QCOMPARE(key(TopReply(QStringLiteral("a@b.example"), QStringLiteral("Hallo"), {"zwei"})), key(reply));
        QVERIFY(key(TopReply(QStringLiteral("a@b.example"), QStringLiteral("Hallo!"), {"eins"})) != key(reply));
    }

    void spamminess_data()
    {
        // The expected values follow (s · x + n · p) / (s + n) with s = 0.0178 and x = 0.52. Here
        // n is the number of messages the token was seen in, and p is the spam ratio's share of
        // the two ratios, where each count is divided by its side's total. Once in spam: p =
        // (1/10) / (1/10 + 0/20) = 1 and n = 1. Once in wanted: p = 0. Never seen: n = 0, so the
        // value is x itself.
        QTest::addColumn<qint64>("spam");
        QTest::addColumn<qint64>("wanted");
        QTest::addColumn<double>("expected");
        // Of 10 spam and 20 wanted messages learned.
        QTest::newRow("never seen: robx") << qint64(0) << qint64(0) << 0.52;
        QTest::newRow("once in spam") << qint64(1) << qint64(0) << (0.0178 * 0.52 + 1.0) / 1.0178;
        QTest::newRow("once in wanted") << qint64(0) << qint64(1) << (0.0178 * 0.52) / 1.0178;
        // Ratios, not counts: 1 of 10 spam against 2 of 20 wanted is even.
        QTest::newRow("as often in both") << qint64(1) << qint64(2) << (0.0178 * 0.52 + 3 * 0.5) / 3.0178;
    }
    void spamminess()
    {
        QFETCH(qint64, spam);
        QFETCH(qint64, wanted);
        QFETCH(double, expected);
        // The second pair gives the numbers of spam and wanted messages learned, and the result
        // must match to within 1e-12.
        QVERIFY(qAbs(SpamFilter::Spamminess({spam, wanted}, {10, 20}) - expected) < 1e-12);
    }

    void fisherCombination()
    {
        // With no tokens the result is the neutral 0.5. Strong evidence pointing the same way
        // pushes the result past the strongest single value.
        QCOMPARE(SpamFilter::Combine({}), 0.5);
        QVERIFY(qAbs(SpamFilter::Combine({0.9, 0.1}) - 0.5) < 1e-12); // evidence both ways cancels
        QVERIFY(SpamFilter::Combine({0.99, 0.95, 0.9}) > 0.99);
        QVERIFY(SpamFilter::Combine({0.01, 0.05, 0.1}) < 0.01);
        // Many strong tokens do not overflow or underflow into nonsense.
        QVERIFY(SpamFilter::Combine(QList<double>(500, 0.999)) > 0.999);
        // A plain product of 500 factors of 0.001 would be 1e-1500, far below the smallest
        // positive double, which is why these lines use 500 tokens.
        QVERIFY(SpamFilter::Combine(QList<double>(500, 0.001)) < 0.001);
    }

    // Trained on one part of a corpus, the filter tells the rest apart.
    void separatesAGeneratedCorpus()
    {
        // A fixed seed is used. The 500 held-back messages of each kind come from the same
        // generator after the 200 learned ones, so they are new messages with the same mix.
        Corpus corpus(20261213);
        QList<MessageToLearn> spam;
        QList<MessageToLearn> wanted;
        for (int i = 0; i < 200; ++i) {
            spam << ToLearn(corpus.Message(true));
            wanted << ToLearn(corpus.Message(false));
        }
        SpamFilter filter(path_);
        QVERIFY(filter.Learn(spam, true));
        QVERIFY(filter.Learn(wanted, false));

        const int heldBack = 500;
        int spamHigh = 0;
        int wantedLow = 0;
        for (int i = 0; i < heldBack; ++i) {
            // value() would throw std::bad_optional_access if no score came back; 200 learned of
            // each is well past the ten needed.
            spamHigh += filter.Score(ToLearn(corpus.Message(true)).tokens).value() >= 90;
            wantedLow += filter.Score(ToLearn(corpus.Message(false)).tokens).value() <= 10;
        }
        qInfo("held back: %d of %d spam at or above 90, %d of %d wanted at or below 10", spamHigh, heldBack,
              wantedLow, heldBack);
        // With 95 in 100, at least 475 of the 500 messages on each side must land at their
        // extreme.
        QVERIFY(spamHigh >= heldBack * 95 / 100);
        QVERIFY(wantedLow >= heldBack * 95 / 100);
    }

    void scoresOnlyAfterTenOfEach()
    {
        Corpus corpus(7);
        SpamFilter filter(path_);
        QList<MessageToLearn> spam;
        QList<MessageToLearn> wanted;
        for (int i = 0; i < 10; ++i) {
            spam << ToLearn(corpus.Message(true));
            wanted << ToLearn(corpus.Message(false));
        }
        // Nine spam against ten wanted leave Score empty, and the tenth spam message makes the
        // same tokens scorable. This test does not try fewer than ten wanted.
        QVERIFY(filter.Learn(spam.mid(0, 9), true));
        QVERIFY(filter.Learn(wanted, false));
        QVERIFY(!filter.Score(spam.first().tokens));
        QVERIFY(filter.Learn({spam.last()}, true));
        QVERIFY(filter.Score(spam.first().tokens).has_value());
    }

    void learningTwiceCountsOnceAndCorrectingMovesTheCounts()
    {
        // The two messages differ only in the sender, so their keys differ while they share the
        // body token.
        const MessageToLearn message = ToLearn(TopReply(QStringLiteral("a@deals.example"), QStringLiteral("Gewinn"), {"jackpot"}));
        const MessageToLearn other = ToLearn(TopReply(QStringLiteral("b@deals.example"), QStringLiteral("Gewinn"), {"jackpot"}));
        const auto tokenCounts = [this](const QString& token) {
            for (const QString& row : DatabaseContent(path_)) {
                if (row.startsWith(QStringLiteral("tokens|") + token + QLatin1Char('|')))
                    return row.section(QLatin1Char('|'), 2);
            }
            return QString();
        };
        SpamFilter filter(path_);
        // Passing the message twice in one call and once more in a later call still makes it a
        // single spam message.
        QVERIFY(filter.Learn({message, message}, true));
        QVERIFY(filter.Learn({message}, true));
        QCOMPARE(filter.LearnedMessages(), (TokenCounts {1, 0}));
        QCOMPARE(tokenCounts(QStringLiteral("jackpot")), QStringLiteral("1|0"));

        // Learning the message as wanted moves it: its spam counts fall and its wanted counts
        // rise. The other message adds one more wanted, so "jackpot" goes from 1|0 to 0|2, while
        // the first sender's token, seen once, stands at 0|1.
        QVERIFY(filter.Learn({message, other}, false));
        QCOMPARE(filter.LearnedMessages(), (TokenCounts {0, 2}));
        QCOMPARE(tokenCounts(QStringLiteral("jackpot")), QStringLiteral("0|2"));
        QCOMPARE(tokenCounts(QStringLiteral("from:a@deals.example")), QStringLiteral("0|1"));

        // What is on disk is what the filter holds in memory.
        SpamFilter reopened(path_);
        QCOMPARE(reopened.LearnedMessages(), (TokenCounts {0, 2}));
    }

    void undoAndResetRestoreTheDatabaseExactly()
    {
        Corpus corpus(11);
        QList<MessageToLearn> first;
        QList<MessageToLearn> second;
        for (int i = 0; i < 12; ++i) {
            // i % 2 becomes true for odd i, so first alternates wanted and spam messages; second
            // is all spam.
            first << ToLearn(corpus.Message(i % 2));
            second << ToLearn(corpus.Message(true));
        }
        // The content of a freshly created, empty database. It is read through a filter that is
        // destroyed at the end of the lambda, before the filter under test opens the same file.
        const QStringList empty = [this] {
            SpamFilter fresh(path_);
            return DatabaseContent(path_);
        }();
        SpamFilter filter(path_);
        QVERIFY(!filter.CanUndo());
        // These are two steps, six messages as wanted and six as spam; each call to Learn is one
        // step for UndoLastStep.
        QVERIFY(filter.Learn(first.mid(0, 6), false));
        QVERIFY(filter.Learn(first.mid(6), true));
        const QStringList afterTwoSteps = DatabaseContent(path_);
        const std::optional<int> scoreAfterTwoSteps = filter.Score(first.first().tokens);

        // A step that learns new messages and corrects earlier ones.
        QVERIFY(filter.Learn(second + first.mid(0, 3), true));
        QVERIFY(DatabaseContent(path_) != afterTwoSteps);
        // Undoing the third step puts back every row, the counts {6, 6} and the score, so the
        // correction of the three earlier messages is reversed too.
        QVERIFY(filter.UndoLastStep());
        QCOMPARE(DatabaseContent(path_), afterTwoSteps);
        QCOMPARE(filter.LearnedMessages(), (TokenCounts {6, 6}));
        QCOMPARE(filter.Score(first.first().tokens), scoreAfterTwoSteps);

        // Step by step back to nothing.
        QVERIFY(filter.UndoLastStep());
        QVERIFY(filter.UndoLastStep());
        QVERIFY(!filter.CanUndo());
        QCOMPARE(DatabaseContent(path_), empty);

        QVERIFY(filter.Learn(first, true));
        // Resetting after a new step gives the same empty database, zero counts and no strongest
        // tokens.
        QVERIFY(filter.Reset());
        QCOMPARE(DatabaseContent(path_), empty);
        QCOMPARE(filter.LearnedMessages(), TokenCounts {});
        QVERIFY(filter.StrongestTokens(first.first().tokens).isEmpty());
    }

    void strongestTokens()
    {
        Corpus corpus(3);
        SpamFilter filter(path_);
        QList<MessageToLearn> spam;
        QList<MessageToLearn> wanted;
        for (int i = 0; i < 20; ++i) {
            spam << ToLearn(corpus.Message(true));
            wanted << ToLearn(corpus.Message(false));
        }
        QVERIFY(filter.Learn(spam, true));
        QVERIFY(filter.Learn(wanted, false));
        const QList<TokenWeight> strongest = filter.StrongestTokens(ToLearn(corpus.Message(true)).tokens);
        // With 20 of each learned, a new spam message yields five strongest tokens. They are
        // ordered by how far their spamminess lies from the neutral 0.5, farthest first.
        QCOMPARE(strongest.size(), 5);
        for (qsizetype i = 1; i < strongest.size(); ++i)
            QVERIFY(qAbs(strongest[i - 1].spamminess - 0.5) >= qAbs(strongest[i].spamminess - 0.5));
    }

    // The judging thread, the learning and the preview read a row alike:
    // a byte order mark before the first field and a body line that is not
    // UTF-8 made the judging thread miss the sender.
    void rowIsJudgedFromTheTokensItIsLearnedFrom()
    {
        SpamFilter filter(path_);
        // Teach makes this sender the spammer, so a message from it should score high.
        Teach(filter, QStringLiteral("boss@chef.example"));
        SpamJudge judge(filter);
        MessageTable table;
        table.SetJudge(&judge);
        RowBuilder builder;
        builder.AddListed(table, {1, 120, "uid-1"});
        // The reply has both features named in the comment above: a byte order mark before From
        // and a body line that is not UTF-8.
        builder.AddTopReply(table, 1,
                            "+OK\r\n\xEF\xBB\xBF" "From: boss@chef.example\r\nSubject: Termin\r\n\r\n"
                            "Gr\xfc\xdf" "e und Dank\r\n.\r\n");
        // The checks below read the verdict immediately, so it is stored in the table by the time
        // JudgePending returns.
        judge.JudgePending();
        QCOMPARE(table.SubItem(1, MessageTable::FromColumn), QStringLiteral("boss@chef.example"));
        const QString text = table.StoredText(1);
        HeaderTextDecoder decoder;
        // The score the learning side gets from the stored text is the reference. The table's
        // judgement, a direct Judge and the figure in the explanation must all equal it.
        const std::optional<int> learned = filter.Score(MessageTokens(text, decoder));
        QVERIFY(learned && *learned >= 90);
        QCOMPARE(table.Judgement(1).spamScore, learned);
        QCOMPARE(judge.Judge(text).spamScore, learned);
        QVERIFY(judge.Explanation(text).contains(QStringLiteral("Spam-Wert: %1").arg(*learned)));
    }

    // "Warum?" shows a sender as it came, also one that holds "%1".
    void explanationShowsTheSenderAsItCame()
    {
        SpamFilter filter(path_);
        const QString sender = QStringLiteral("x%1y@spam.example");
        Teach(filter, sender);
        SpamJudge judge(filter);
        const QString explanation = judge.Explanation(QString::fromUtf8(
            TopReply(QStringLiteral("<") + sender + QStringLiteral(">"), QStringLiteral("Hallo"), {"Text"})));
        // The token must appear with its %1 intact and its figure in parentheses after it, and no
        // "%2" may appear anywhere in the text.
        QVERIFY2(explanation.contains(QStringLiteral("from:x%1y@spam.example (")), qPrintable(explanation));
        QVERIFY2(!explanation.contains(QStringLiteral("%2")), qPrintable(explanation));
    }

    // Learning without waiting: the rows' texts are taken at once, the step
    // is done on the judging thread and the rows judged anew; undo and
    // reset still take back exactly that step.
    void learningOnTheJudgingThread()
    {
        SpamFilter filter(path_);
        Teach(filter, QStringLiteral("boss@chef.example"));
        // A snapshot taken after teaching; undo must return to exactly this content.
        const QStringList taught = DatabaseContent(path_);
        SpamJudge judge(filter);
        MessageTable table;
        table.SetJudge(&judge);
        RowBuilder builder;
        Corpus corpus(17);
        for (int number = 1; number <= 3; ++number) {
            builder.AddListed(table, {number, 100, QByteArray("uid-") + QByteArray::number(number)});
            builder.AddTopReply(table, number, corpus.Message(false));
        }
        judge.JudgePending();
        bool failed = false;
        const auto learn = [&] {
            // Learns rows 1 to 3 as spam. The last argument is called only if the step fails on
            // the judging thread.
            return judge.StartLearning(table, {1, 2, 3}, true, SenderLists(), [&failed] { failed = true; });
        };
        // The returned value reports that the step started and that three rows were taken.
        const SpamJudge::Learning learning = learn();
        QVERIFY(learning.succeeded);
        QCOMPARE(learning.learned, 3);
        // Undo right away takes back this step, once it is done.
        QVERIFY(filter.UndoLastStep());
        QCOMPARE(DatabaseContent(path_), taught);
        QCOMPARE(filter.LearnedMessages(), (TokenCounts {10, 10}));

        QVERIFY(learn().succeeded);
        // The rows are removed before the step has run, which shows their texts were copied when
        // learning started. QTRY_COMPARE then runs the event loop, for up to five seconds by
        // default, until the counts reach 13 spam and 10 wanted.
        table.RemoveAllRows(); // the texts were taken
        QTRY_COMPARE(filter.LearnedMessages(), (TokenCounts {13, 10}));
        QVERIFY(filter.Reset());
        QCOMPARE(filter.LearnedMessages(), TokenCounts {});
        QVERIFY(!failed);
    }

    void learningOnTheJudgingThreadReportsAFailure()
    {
        SpamFilter filter(path_);
        SpamJudge judge(filter);
        MessageTable table;
        table.SetJudge(&judge);
        RowBuilder builder;
        builder.AddListed(table, {1, 100, "uid-1"});
        builder.AddTopReply(table, 1, TopReply(QStringLiteral("a@b.example"), QStringLiteral("x"), {"y"}));
        judge.JudgePending();
        {
            // A separate connection drops the journal table behind the filter's back, so the
            // learning step on the judging thread must fail.
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("breaker"));
            database.setDatabaseName(path_);
            QVERIFY(database.open());
            QVERIFY(QSqlQuery(database).exec(QStringLiteral("DROP TABLE journal")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("breaker"));
        bool failed = false;
        // StartLearning still reports success, because it only takes the texts and starts the
        // step. The failure arrives later through the callback, which QTRY_VERIFY waits for.
        QVERIFY(judge.StartLearning(table, {1}, true, SenderLists(), [&failed] { failed = true; }).succeeded);
        QTRY_VERIFY(failed);
        QVERIFY(filter.TakeFailure().has_value());
        // The failed step leaves nothing learned.
        QCOMPARE(filter.LearnedMessages(), TokenCounts {});
    }

    // The verdict, the tokens, the hashes and "Warum?" of a row with a
    // folded field of 1 MB cost about what a thousand rows of 1 KB cost
    // (each took seconds, "Warum?" more than half a minute).
    void longFoldedFieldCostsItsLength()
    {
        // Builds a reply whose Received field is folded over continuation lines until the text
        // reaches the given size. Each continuation line starts with a tab and holds an encoded
        // word. From, Subject and a one-line body follow.
        const auto reply = [](qsizetype size) {
            QByteArray text = "+OK\r\nReceived: from relay.example (relay [192.0.2.1]) by mx.provider.de";
            while (text.size() < size)
                text += "\r\n\t(via =?UTF-8?Q?Gr=C3=BC=C3=9Fe?= hop) by relay.example with ESMTP";
            return text + "\r\nFrom: a@b.example\r\nSubject: Hallo\r\n\r\nText\r\n.\r\n";
        };
        SpamFilter filter(path_);
        Teach(filter, QStringLiteral("boss@chef.example"));
        SpamJudge judge(filter);
        bool read = true;
        // Times repeated rounds of verdict, hashes and explanation. read records whether each call
        // produced its result, so the timing covers work that was actually done.
        const auto cost = [&](const QByteArray& bytes, int times) {
            const QString text = DecodeWireText(bytes);
            HeaderTextDecoder decoder;
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < times; ++i) {
                read &= judge.Judge(text).spamScore.has_value();
                read &= !MessageTokenHashes(QByteArrayView(bytes), decoder).isEmpty();
                read &= judge.Explanation(text).contains(QStringLiteral("Warum?"));
            }
            return timer.nsecsElapsed();
        };
        // 1 KB a thousand times and 1 MB once handle about the same number of bytes.
        const qint64 small = cost(reply(1024), 1000);
        const qint64 large = cost(reply(1024 * 1024), 1);
        QVERIFY(read);
        qInfo("1 KB 1000 times: %lld us, 1 MB once: %lld us", small / 1000, large / 1000);
        // The 1 MB case may cost at most ten times the small total plus 100 ms (100'000'000 ns). A
        // cost that grew with the square of the field's length would go far beyond that.
        QVERIFY2(large < 10 * small + 100'000'000, "a long folded field costs more than its length");
    }

    // Garbage in the file: kept aside untouched, reported once, and the
    // filter starts anew.
    void damagedDatabaseIsMovedAside()
    {
        // 27 bytes repeated 200 times, 5400 bytes in all, are written where the database is
        // expected, before the filter opens it.
        const QByteArray garbage = QByteArray("Kein SQLite, nur Bytes \x01\x02\xff", 27).repeated(200);
        QFile file(path_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
        file.close();

        SpamFilter filter(path_);
        // TakeFailure hands over the failure and clears it, so the second call below gets nothing.
        const std::optional<TokenStoreFailure> failure = filter.TakeFailure();
        QVERIFY(failure);
        QCOMPARE(failure->kind, TokenStoreFailure::Damaged);
        QVERIFY(!failure->movedTo.isEmpty());
        // The file moved aside must hold exactly the bytes written.
        QFile aside(failure->movedTo);
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), garbage);
        QVERIFY(SpamFilterFailureText(*failure).contains(QStringLiteral("beschädigt")));
        QVERIFY(!filter.TakeFailure()); // once

        // After the move the filter works on a new database, and what it learns is on disk for a
        // second filter to read.
        QVERIFY(filter.IsAvailable());
        QVERIFY(filter.Learn({ToLearn(TopReply("a@b.example", "x", {"y"}))}, true));
        QCOMPARE(SpamFilter(path_).LearnedMessages(), (TokenCounts {1, 0}));
    }

    void databaseThatCannotBeOpened()
    {
        // A regular file is used as if it were a folder, so the database path beneath it cannot be
        // created.
        QFile blocker(folder_.filePath(QStringLiteral("a-file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SpamFilter filter(blocker.fileName() + QStringLiteral("/spamfilter.sqlite"));
        const std::optional<TokenStoreFailure> failure = filter.TakeFailure();
        QVERIFY(failure);
        QCOMPARE(failure->kind, TokenStoreFailure::CannotOpen);
        QVERIFY(SpamFilterFailureText(*failure).contains(QStringLiteral("ohne Spam-Werte")));
        // A filter that cannot open its file refuses to learn and gives no score.
        QVERIFY(!filter.IsAvailable());
        QVERIFY(!filter.Learn({ToLearn(TopReply("a@b.example", "x", {"y"}))}, true));
        QVERIFY(!filter.Score({QStringLiteral("y")}));
    }

private:
    // One temporary folder serves the whole test object and is removed when the object is
    // destroyed. path_ and databaseCount_ name each test function's file inside it.
    QTemporaryDir folder_;
    QString path_;
    int databaseCount_ = 0;
};

// The QTRY macros run the event loop of the QCoreApplication this macro sets up while they wait.
QTEST_GUILESS_MAIN(SpamFilterTest)
#include "tst_spam_filter.moc"
