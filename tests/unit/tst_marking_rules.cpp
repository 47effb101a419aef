// Marking by rule on the table: same sender, domain or subject, the block
// and trust lists, and conditions. Rules only mark.
#include "TableTexts.h"
#include "messages/MarkingRules.h"
#include "messages/MessageTable.h"

#include <QTest>

#include <ctime>

namespace {

struct Row {
    const char* from;
    const char* to;
    const char* subject;
    qint64 size;
    const char* date;
};

// Rows 1 to 8.
const QList<Row> Rows = {
    {"news@shop.example", "anna@example.org", "Angebot der Woche", 2048, "Mon, 7 Dec 2026 10:00:00 +0100"},
    {"NEWS@Shop.Example", "anna@example.org", "Re: Angebot der Woche", 2047, "Sun, 6 Dec 2026 23:59:59 +0100"},
    {"info@shop.example", "bob@example.org", "AW: WG: angebot der woche", 5000, "Sat, 5 Dec 2026 12:00:00 +0000"},
    {"chef@bank.example", "anna@example.org", "Fwd: Kontoauszug", 100, "nicht lesbar"},
    {"freund@example.net", "anna@example.org", "Grüße aus Berlin", 1024, "Mon, 7 Dec 2026 00:00:00 +0100"},
    {"spam@mail.shop.example", "x@example.org", "Angebot", 99999, "Fri, 4 Dec 2026 08:00:00 +0000"},
    {"", "anna@example.org", "", 10, ""},
    {"chef@bank.example", "bob@example.org", "Kontoauszug", 300, "Tue, 1 Dec 2026 09:00:00 +0100"},
};

void Fill(MessageTable& table)
{
    for (int n = 1; n <= Rows.size(); ++n) {
        const Row& row = Rows.at(n - 1);
        table.AddRow(n, {n, row.size, QByteArray("id") + QByteArray::number(n)});
        table.SetHeaderCells(n, {QString::fromUtf8(row.from), QString::fromUtf8(row.to), QString::fromUtf8(row.subject),
                                 QString::fromUtf8(row.date)});
    }
}

} // namespace

class MarkingRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // "Erhalten vor" counts from the start of the day in local time; the
    // cases below are written for Central European time.
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void markLikeARow_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("position");
        QTest::addColumn<QList<int>>("marked");
        // Row 2's sender differs from row 1's only in letter case, so both rows are marked.
        QTest::newRow("sender, any case") << "sender" << 1 << QList<int> {1, 2};
        // Row 7 has no sender, so nothing is marked and the count is zero.
        QTest::newRow("sender of a row without one") << "sender" << 7 << QList<int> {};
        // Row 3's domain shop.example is shared by rows 1 and 2; row 6's mail.shop.example is not
        // the same domain.
        QTest::newRow("domain") << "domain" << 3 << QList<int> {1, 2, 3};
        QTest::newRow("subdomain is another domain") << "domain" << 6 << QList<int> {6};
        // Re:, AW: and WG: are stripped and case is ignored, so rows 1 to 3 share "Angebot der
        // Woche".
        QTest::newRow("subject without prefixes") << "subject" << 2 << QList<int> {1, 2, 3};
        // Stripping "Fwd:" from row 4 leaves "Kontoauszug", which matches row 8.
        QTest::newRow("subject with Fwd:") << "subject" << 4 << QList<int> {4, 8};
        // Row 6's bare "Angebot" is the same word that starts the other subjects, yet it matches
        // only itself.
        QTest::newRow("subject alone") << "subject" << 6 << QList<int> {6};
        // An empty subject matches nothing, not even its own row.
        QTest::newRow("empty subject") << "subject" << 7 << QList<int> {};
    }
    void markLikeARow()
    {
        QFETCH(QString, rule);
        QFETCH(int, position);
        QFETCH(QList<int>, marked);
        MessageTable table;
        Fill(table);
        // Each mark function returns the number of matching rows, which equals the number of
        // marked rows because the table starts with no marks.
        const int matching = rule == "sender" ? MarkSameSender(table, position)
            : rule == "domain"                ? MarkSameDomain(table, position)
                                              : MarkSameSubject(table, position);
        QCOMPARE(MarkedPositions(table), marked);
        QCOMPARE(matching, int(marked.size()));
    }

    void blockAndTrustLists_data()
    {
        QTest::addColumn<QStringList>("blocked");
        QTest::addColumn<QStringList>("trusted");
        QTest::addColumn<QList<int>>("marked");
        // A full address marks only that sender's rows, here rows 4 and 8.
        QTest::newRow("an address") << QStringList {"chef@bank.example"} << QStringList {} << QList<int> {4, 8};
        // A domain entry marks senders of that exact domain, so row 6 at mail.shop.example stays
        // unmarked.
        QTest::newRow("a domain") << QStringList {"shop.example"} << QStringList {} << QList<int> {1, 2, 3};
        // A trusted address is spared even when its domain is blocked, so row 3 stays unmarked.
        QTest::newRow("trust wins over the domain")
            << QStringList {"shop.example"} << QStringList {"info@shop.example"} << QList<int> {1, 2};
        // A trusted domain spares its senders even when one of their addresses is blocked, so
        // nothing is marked.
        QTest::newRow("trust wins over the address")
            << QStringList {"news@shop.example"} << QStringList {"shop.example"} << QList<int> {};
        // Trust entries alone mark nothing.
        QTest::newRow("nobody blocked") << QStringList {} << QStringList {"shop.example"} << QList<int> {};
        QTest::newRow("no match") << QStringList {"example.com"} << QStringList {} << QList<int> {};
    }
    void blockAndTrustLists()
    {
        QFETCH(QStringList, blocked);
        QFETCH(QStringList, trusted);
        QFETCH(QList<int>, marked);
        MessageTable table;
        Fill(table);
        table.SetMarked(5, true); // a mark of the user's own stays
        QCOMPARE(MarkBlockedSenders(table, {blocked, trusted}), int(marked.size()));
        // The returned count covers only rows marked by the lists, so row 5 is added to the
        // expected positions and the list is sorted into ascending order.
        QList<int> expected = marked;
        expected.append(5);
        std::sort(expected.begin(), expected.end());
        QCOMPARE(MarkedPositions(table), expected);
    }

    void listEntries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<SenderListEntryFault>("fault");
        const auto no = SenderListEntryFault::NotAddressOrDomain;
        const auto hidden = SenderListEntryFault::HiddenCharacter;
        const auto ok = SenderListEntryFault::None;
        // 308 letters plus the 12 characters of "@example.org" give exactly 320 characters, the
        // longest entry that is accepted.
        const QString longest = QString(308, QLatin1Char('a')) + QStringLiteral("@example.org"); // 320
        // Surrounding blanks are trimmed and letters are lowered.
        QTest::newRow("address") << " News@Shop.Example " << "news@shop.example" << ok;
        QTest::newRow("domain") << "Shop.Example" << "shop.example" << ok;
        // Non-ASCII letters in a domain are kept, and lowered, rather than rejected.
        QTest::newRow("international domain") << "Bücher.Example" << "bücher.example" << ok;
        // A domain without a dot is rejected, and the entry is empty.
        QTest::newRow("no domain") << "news@localhost" << "" << no;
        QTest::newRow("blank inside") << "a b@example.org" << "" << no;
        QTest::newRow("comma inside") << "a@example.org,b.org" << "" << no;
        QTest::newRow("two @") << "a@b@example.org" << "" << no;
        QTest::newRow("bare @") << "@example.org" << "" << no;
        QTest::newRow("empty") << "" << "" << no;
        // Direction controls, invisible or control characters and an unpaired surrogate all give
        // HiddenCharacter rather than NotAddressOrDomain.
        QTest::newRow("right-to-left override") << QStringLiteral("gro.elpmaxe\u202E@news") << "" << hidden;
        QTest::newRow("isolate") << QStringLiteral("news@\u2067example.org") << "" << hidden;
        QTest::newRow("zero width space") << QStringLiteral("news@exa\u200Bmple.org") << "" << hidden;
        QTest::newRow("NUL") << QStringLiteral("news@example.org") + QChar(0) + QStringLiteral("x") << "" << hidden;
        // A tab counts as a hidden character, not as a blank.
        QTest::newRow("tab inside") << "news@example\t.org" << "" << hidden;
        QTest::newRow("broken surrogate pair") << QStringLiteral("news@example.org") + QChar(0xD800) << "" << hidden;
        QTest::newRow("320 characters") << longest << longest << ok;
        // One character beyond 320 gives TooLong.
        QTest::newRow("321 characters") << "a" + longest << "" << SenderListEntryFault::TooLong;
        // Length alone decides here: the text would otherwise pass as a domain.
        QTest::newRow("200,000 characters") << QString(200000, QLatin1Char('a')) + ".org" << ""
                                             << SenderListEntryFault::TooLong;
    }
    void listEntries()
    {
        QFETCH(QString, typed);
        QFETCH(QString, entry);
        QFETCH(SenderListEntryFault, fault);
        const SenderListEntryCheck check = CheckSenderListEntry(typed);
        QCOMPARE(check.entry, entry);
        QCOMPARE(check.fault, fault);
        // SenderListEntry alone must give the same entry as the check, and an empty one on each
        // fault.
        QCOMPARE(SenderListEntry(typed), entry);
    }

    void conditions_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<int>("kilobytes"); // -1: not given
        QTest::addColumn<QDate>("before");  // invalid: not given
        QTest::addColumn<QList<int>>("matching");
        const QDate none;
        // With every field empty and no size or date given, the condition matches no row rather
        // than all of them.
        QTest::newRow("nothing given matches nothing") << "" << "" << "" << -1 << none << QList<int> {};
        // The from test is a case-insensitive substring match: "SHOP" finds both shop.example and
        // mail.shop.example.
        QTest::newRow("from contains, any case") << "SHOP" << "" << "" << -1 << none << QList<int> {1, 2, 3, 6};
        // All given fields must match: rows 1 and 2 go to anna and have "angebot" in the subject,
        // while row 3 goes to bob and row 6 to x.
        QTest::newRow("to and subject together") << "" << "anna" << "angebot" << -1 << none << QList<int> {1, 2};
        QTest::newRow("decoded subject") << "" << "" << "grüße" << -1 << none << QList<int> {5};
        // A kilobyte counts 1024 bytes: 2 KB is 2048, so row 1 at 2048 bytes passes and row 2 at
        // 2047 fails.
        QTest::newRow("size from 2 KB: 2048 yes, 2047 no") << "shop" << "" << "" << 2 << none << QList<int> {1, 3, 6};
        // From 1 KB, that is 1024 bytes, row 5 with exactly 1024 bytes is included; rows 4, 7 and
        // 8 are smaller.
        QTest::newRow("size from 1 KB") << "" << "" << "" << 1 << none << QList<int> {1, 2, 3, 5, 6};
        // Rows 1 and 5 fall on 7 Dec in Berlin, row 5 at that day's first second; rows 4 and 7
        // have no readable date and do not match.
        QTest::newRow("before 7 Dec: the day's first second is not before")
            << "" << "" << "" << -1 << QDate(2026, 12, 7) << QList<int> {2, 3, 6, 8};
        // Of the rows received before 7 Dec, only rows 3 (5000 bytes) and 6 (99999 bytes) reach 3
        // KB, that is 3072 bytes.
        QTest::newRow("date and size") << "" << "" << "" << 3 << QDate(2026, 12, 7) << QList<int> {3, 6};
        QTest::newRow("no match") << "niemand" << "" << "" << -1 << none << QList<int> {};
    }
    void conditions()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, subject);
        QFETCH(int, kilobytes);
        QFETCH(QDate, before);
        QFETCH(QList<int>, matching);
        MessageTable table;
        Fill(table);
        MarkingCondition condition;
        condition.fromContains = from;
        condition.toContains = to;
        condition.subjectContains = subject;
        // Set only when given, so -1 leaves the condition without a size limit.
        if (kilobytes >= 0)
            condition.minimumKilobytes = kilobytes;
        if (before.isValid())
            condition.receivedBefore = before;
        // Counting and marking must agree on the number, and the marked rows must be exactly the
        // expected ones.
        QCOMPARE(CountMatching(table, condition), int(matching.size()));
        QCOMPARE(MarkMatching(table, condition), int(matching.size()));
        QCOMPARE(MarkedPositions(table), matching);
    }
};

QTEST_GUILESS_MAIN(MarkingRulesTest)
#include "tst_marking_rules.moc"
