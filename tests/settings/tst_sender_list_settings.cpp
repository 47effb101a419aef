// The block and trust lists in the settings file: as the program writes
// them and as a person may have written them by hand.
#include "settings/AppSettings.h"
#include "settings/SenderListSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A settings file with the given text, read by a fresh store.
struct StoreFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("settings.ini"));

    explicit StoreFile(const QByteArray& text = {})
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
    QByteArray Content() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

class SenderListSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void listsWrittenByHand_data()
    {
        QTest::addColumn<QByteArray>("value"); // after "BLOCKLIST="
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("understood");
        const QStringList two {"a@x.com", "b@y.net"};
        const QStringList first {"a@x.com"};
        QTest::newRow("as saved") << QByteArray("a@x.com\\nb@y.net") << two << true;
        QTest::newRow("commas") << QByteArray("a@x.com, b@y.net") << two << true;
        QTest::newRow("semicolons") << QByteArray("a@x.com; b@y.net") << two << true;
        QTest::newRow("quoted, both separators")
            << QByteArray("\"a@x.com, b@y.net;c.org\"") << QStringList {"a@x.com", "b@y.net", "c.org"} << true;
        QTest::newRow("repeats in any case") << QByteArray("A@X.com, a@x.com;x.com")
                                             << QStringList {"a@x.com", "x.com"} << true;
        QTest::newRow("continued on the next line") << QByteArray("a@x.com, \\\n  b@y.net") << two << true;
        QTest::newRow("empty") << QByteArray() << QStringList() << true;
        QTest::newRow("separators only") << QByteArray(" , ;") << QStringList() << true;
        QTest::newRow("international domain") << QByteArray("b\xc3\xbc" "cher.example")
                                              << QStringList {QStringLiteral("bücher.example")} << true;
        QTest::newRow("direction override") << QByteArray("a@x.com, moc.y\xe2\x80\xae@b") << first << false;
        QTest::newRow("escaped direction override") << QByteArray("a@x.com, b@y\\x202e.net") << first << false;
        QTest::newRow("escaped NUL") << QByteArray("b@y.net\\0, a@x.com") << first << false;
        QTest::newRow("control byte") << QByteArray("a@x.com, b@y.net\x01") << first << false;
        QTest::newRow("longer than any address")
            << QByteArray("a@x.com, ") + QByteArray(321, 'b') + ".net" << first << false;
        QTest::newRow("neither address nor domain") << QByteArray("a@x.com, kein eintrag") << first << false;
        QTest::newRow("byte array") << QByteArray("@ByteArray(a@x.com)") << QStringList() << false;
    }
    void listsWrittenByHand()
    {
        QFETCH(QByteArray, value);
        QFETCH(QStringList, entries);
        QFETCH(bool, understood);
        StoreFile file("[Mailvane]\nTRUSTLIST=f@z.org\nBLOCKLIST=" + value + "\n");
        AppSettings store(file.path);
        SenderListSettings lists(store);
        QCOMPARE(lists.Load().blocked, entries);
        QCOMPARE(lists.Load().trusted, QStringList {"f@z.org"});
        const UnreadableLists unreadable = lists.TakeUnreadableLists();
        QCOMPARE(unreadable.blocked, !understood);
        QVERIFY(!unreadable.trusted);
    }

    // What could not be read is never written over: a change to that list is
    // refused, the other list is saved, and the user is told once.
    void unreadableListStaysInTheFile()
    {
        const QByteArray blockLine = "BLOCKLIST=a@x.com, kein eintrag, b@y.net";
        StoreFile file("[Mailvane]\n" + blockLine + "\nTRUSTLIST=f@z.org\n");
        AppSettings store(file.path);
        SenderListSettings lists(store);
        QCOMPARE(lists.Load().blocked, (QStringList {"a@x.com", "b@y.net"}));
        UnreadableLists unreadable = lists.TakeUnreadableLists();
        QVERIFY(unreadable.blocked && !unreadable.trusted);
        QVERIFY(!lists.TakeUnreadableLists().Any());

        SenderLists changed = lists.Load();
        changed.trusted.append(QStringLiteral("g.org"));
        QVERIFY(lists.Save(changed));
        QVERIFY(file.Content().contains(blockLine));
        QCOMPARE(lists.Load().trusted, (QStringList {"f@z.org", "g.org"}));

        const QByteArray before = file.Content();
        changed.blocked.append(QStringLiteral("c.org"));
        QVERIFY(!lists.Save(changed));
        QCOMPARE(file.Content(), before);
        QCOMPARE(lists.Load().blocked, (QStringList {"a@x.com", "b@y.net"}));
        QVERIFY(!lists.TakeUnreadableLists().Any());
    }

    // The INI reader takes an unquoted ";" for the start of a comment and
    // drops the rest at its next write of the file.
    void semicolonListOutlivesTheNextWriteOfTheStore()
    {
        StoreFile file("[Mailvane]\nBLOCKLIST=a@x.com; b@y.net\n");
        {
            AppSettings store(file.path);
            QCOMPARE(SenderListSettings(store).Load().blocked, (QStringList {"a@x.com", "b@y.net"}));
            store.SaveAppSetting(QStringLiteral("POP3"), QStringLiteral("pop.example.org"));
            QVERIFY(store.Flush());
        }
        AppSettings store(file.path);
        QCOMPARE(SenderListSettings(store).Load().blocked, (QStringList {"a@x.com", "b@y.net"}));
    }

    // The window asks after every listing: a long list is read once per
    // change of the file, and a change through another object shows.
    void longListIsReadOncePerChange()
    {
        StoreFile file;
        AppSettings store(file.path);
        SenderLists many;
        for (int n = 0; n < 50000; ++n)
            many.blocked.append(QStringLiteral("absender%1@example.org").arg(n));
        QVERIFY(SenderListSettings(store).Save(many));

        SenderListSettings lists(store);
        QCOMPARE(lists.Load().blocked, many.blocked);
        const QString* kept = lists.Load().blocked.constData();
        QCOMPARE(lists.Load().blocked.constData(), kept); // not read again

        many.blocked.removeLast();
        QVERIFY(SenderListSettings(store).Save(many));
        QCOMPARE(lists.Load().blocked.size(), 49999);
    }
};

QTEST_GUILESS_MAIN(SenderListSettingsTest)
#include "tst_sender_list_settings.moc"
