// Marking by rule in the windows: the list's context menu, "Markieren nach
// Bedingung" with its live count, and the list editor.
#include "FakeTransport.h"
#include "TableTexts.h"
#include "WhenDialogOpens.h"
#include "WindowRig.h"
#include "messages/RowBuilder.h"
#include "spam/SpamJudge.h"
#include "settings/SenderListSettings.h"
#include "settings/SpamSettings.h"
#include "ui/BodyForm.h"
#include "ui/SpamOptionsForm.h"
#include "ui/ConditionForm.h"
#include "ui/SenderListsForm.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QScopeGuard>
#include <QTest>

namespace {

// Four rows: sender, subject, size.
void Fill(MessageTable& table)
{
    // The rows are set up so each filter in the tests below picks a known set. Rows 1 and 4 share
    // a sender, and rows 1, 2 and 4 share the domain shop.example. Only rows 1 and 2 contain
    // "Angebot" in their subject. Row 4 has 1000 bytes, just under 1 KB, and row 1 has 4096.
    const QList<std::tuple<QString, QString, qint64>> rows = {
        {"news@shop.example", "Angebot", 4096},
        {"info@shop.example", "Re: Angebot", 100},
        {"freund@example.net", "Grüße", 2048},
        {"news@shop.example", "Letzte Chance", 1000},
    };
    // Positions run from 1, so row n takes its values from rows.at(n - 1). Every row gets the same
    // date, 7 Dec 2026, which lets a date filter match all rows or none.
    for (int n = 1; n <= rows.size(); ++n) {
        table.AddRow(n, {n, std::get<2>(rows.at(n - 1)), QByteArray::number(n)});
        table.SetHeaderCells(n, {std::get<0>(rows.at(n - 1)), {}, std::get<1>(rows.at(n - 1)),
                                 QStringLiteral("Mon, 7 Dec 2026 10:00:00 +0100")});
    }
    // Rows are reported once, after the whole loop, rather than once per row.
    table.ReportPendingRows();
}

// Rows built from TOP replies, as a listing builds them (and so judged):
// two offers, one of them with the provider's verdict inside its zone, and
// a note from a friend.
void FillWithReplies(MessageTable& table)
{
    // Each reply is a TOP answer: "+OK", headers, a blank line, body, and the closing ".". Only
    // the first reply carries X-Spam-Flag: YES, placed after the internal LMTP hop and before the
    // provider's own Received line. The tests expect row 1, and only row 1, to show the provider's
    // spam verdict. The body words match the tokens that TeachEnough uses.
    const QList<QByteArray> replies = {
        "+OK\r\nReceived: from x by store with LMTP\r\nX-Spam-Flag: YES\r\n"
        "Received: from out.shop.example by mx.provider.de with ESMTP\r\nFrom: news@shop.example\r\n"
        "Subject: Jackpot Gewinn\r\n\r\ncasino bonus jackpot\r\n.\r\n",
        "+OK\r\nFrom: info@shop.example\r\nSubject: Gewinn\r\n\r\ncasino jackpot gratis\r\n.\r\n",
        "+OK\r\nFrom: freund@example.net\r\nSubject: Termin\r\n\r\nprotokoll termin morgen\r\n.\r\n",
    };
    // Each row is listed before its TOP reply is added, with 1000 bytes for every row.
    RowBuilder builder;
    for (int n = 1; n <= replies.size(); ++n) {
        builder.AddListed(table, {n, 1000, QByteArray::number(n)});
        builder.AddTopReply(table, n, replies.at(n - 1));
    }
    // Judging runs before the rows are reported, so the spam and provider columns are already
    // filled when the tests read them.
    table.Judge()->JudgePending();
    table.ReportPendingRows();
}

// Enough learned that the filter scores: offers as spam, notes as wanted.
void TeachEnough(SpamFilter& filter)
{
    QList<MessageToLearn> spam;
    QList<MessageToLearn> wanted;
    // Each message gets an id that is unique within its list, made from the loop index. Learning
    // exactly MessagesBeforeScoring messages of each kind is the amount the tests treat as enough
    // for scores to appear.
    for (int i = 0; i < SpamFilter::MessagesBeforeScoring; ++i) {
        spam.append({"spam" + QByteArray::number(i), {"casino", "jackpot", "subject:gewinn"}});
        wanted.append({"wanted" + QByteArray::number(i), {"protokoll", "termin", "subject:termin"}});
    }
    // A failing QVERIFY returns only from this helper, not from the test that called it.
    QVERIFY(filter.Learn(spam, true));
    QVERIFY(filter.Learn(wanted, false));
}

QString Count(ConditionForm& form)
{
    // Gives the full label text, prefix included, so tests compare against strings such as
    // "Passende Nachrichten: 3".
    return form.findChild<QLabel*>(QStringLiteral("CountLabel"))->text();
}

QStringList ActionTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions()) {
        // Separators are skipped, and '&' access-key markers are removed so the tests compare the
        // visible text.
        if (!action->isSeparator())
            texts.append(action->text().remove(QLatin1Char('&')));
    }
    return texts;
}

// Matches on the text with '&' removed and returns the first action that fits, or nullptr when
// none does.
QAction* Action(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text().remove(QLatin1Char('&')) == text)
            return action;
    }
    return nullptr;
}

} // namespace

class MarkingDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each keystroke from keyClicks updates the count, which is what "live" means here. "SHOP"
    // matches rows 1, 2 and 4 without regard to case. Adding size 1 KB leaves only row 1 (4096
    // bytes). The date 1 Dec 2026 excludes every row, since all are dated 7 Dec.
    void conditionFormCountsLiveAndMarks()
    {
        MessageTable table;
        Fill(table);
        ConditionForm form(table);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Mailvane: Markieren nach Bedingung"));
        // With every field empty, nothing matches.
        QCOMPARE(Count(form), QStringLiteral("Passende Nachrichten: 0"));
        auto* from = form.findChild<QLineEdit*>(QStringLiteral("FromBox"));
        QTest::keyClicks(from, QStringLiteral("SHOP"));
        QCOMPARE(Count(form), QStringLiteral("Passende Nachrichten: 3"));
        QTest::keyClicks(form.findChild<QLineEdit*>(QStringLiteral("SizeBox")), QStringLiteral("1"));
        // The size field narrows the sender filter rather than replacing it.
        QCOMPARE(Count(form), QStringLiteral("Passende Nachrichten: 1")); // 1000 bytes are less than 1 KB
        form.findChild<QLineEdit*>(QStringLiteral("SizeBox"))->clear();
        form.findChild<QDateEdit*>(QStringLiteral("DateBox"))->setDate(QDate(2026, 12, 1));
        QCOMPARE(Count(form), QStringLiteral("Passende Nachrichten: 3")); // the date is not used yet
        form.findChild<QCheckBox*>(QStringLiteral("UseDate"))->setChecked(true);
        // All rows are dated 7 Dec 2026, so none was received before 1 Dec.
        QCOMPARE(Count(form), QStringLiteral("Passende Nachrichten: 0"));
        // Unchecking the box brings the count back to 3, and marking uses only the sender filter.
        form.findChild<QCheckBox*>(QStringLiteral("UseDate"))->setChecked(false);

        // Each label names its field for assistive technology.
        for (const auto& [name, label] : {std::pair {"FromBox", "Von enthält:"}, {"ToBox", "An enthält:"},
                                          {"SubjectBox", "Betreff enthält:"}, {"SizeBox", "Größe ab (KB):"},
                                          {"DateBox", "Erhalten vor:"}}) {
            QWidget* field = form.findChild<QWidget*>(QLatin1String(name));
            // Each field's accessible name must equal its visible label text, colon included.
            QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name), QString::fromUtf8(label));
        }

        table.SetMarked(3, true); // marks are only added
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("MarkButton")), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // Marking adds rows 1, 2 and 4 to row 3, which was marked beforehand. Nothing is cleared.
        QCOMPARE(MarkedPositions(table), (QList<int> {1, 2, 3, 4}));
    }

    void conditionFormCancelMarksNothing()
    {
        MessageTable table;
        Fill(table);
        ConditionForm form(table);
        form.show();
        QTest::keyClicks(form.findChild<QLineEdit*>(QStringLiteral("SubjectBox")), QStringLiteral("angebot"));
        // "angebot" matches "Angebot" (row 1) and "Re: Angebot" (row 2), but not row 4's "Letzte
        // Chance".
        QCOMPARE(Count(form), QStringLiteral("Passende Nachrichten: 2"));
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        // Cancelling leaves the table unmarked, even though the count showed two matches.
        QCOMPARE(MarkedPositions(table), QList<int>());
    }

    void listEditorRemovesAndAdds()
    {
        QStringList boxes;
        SenderListsForm form({{"shop.example", "spam@example.com"}, {"freund@example.net"}},
                             [&boxes](const MessageRequest& request) {
                                 boxes.append(request.text);
                                 return MessageAnswer::Ok;
                             });
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Mailvane: Listen bearbeiten"));
        auto* blocked = form.findChild<QListWidget*>(QStringLiteral("BlockList"));
        blocked->item(1)->setSelected(true);
        form.findChild<QPushButton*>(QStringLiteral("BlockListRemove"))->click();

        auto* entry = form.findChild<QLineEdit*>(QStringLiteral("EntryBox"));
        QTest::keyClicks(entry, QStringLiteral(" Freund@Example.NET "));
        form.findChild<QPushButton*>(QStringLiteral("AddBlocked"))->click(); // moves it over
        QTest::keyClicks(entry, QStringLiteral("example.org"));
        form.findChild<QPushButton*>(QStringLiteral("AddTrusted"))->click();
        QTest::keyClicks(entry, QStringLiteral("kein eintrag"));
        form.findChild<QPushButton*>(QStringLiteral("AddTrusted"))->click();
        // Exactly one message is recorded, so the removal and the first two additions raised none.
        QCOMPARE(boxes, QStringList {QStringLiteral("„kein eintrag“ ist weder eine Adresse (name@example.org) noch "
                                                    "eine Domain (example.org).")});

        // Lists() already reflects the edits before OK is pressed.
        const SenderLists lists = form.Lists();
        QCOMPARE(lists.blocked, (QStringList {"shop.example", "freund@example.net"}));
        QCOMPARE(lists.trusted, QStringList {"example.org"});
        form.findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    // Text that could hide or turn what it shows, or could be no address,
    // is refused with a message that does not repeat it.
    void listEditorRefuses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The entry contains U+202E, a right-to-left override. It would make the reversed text
        // display as a plausible address.
        QTest::newRow("direction override")
            << QStringLiteral("moc.elpmaxe\u202E@news")
            << "Der Eintrag enthält Steuerzeichen oder unsichtbare Zeichen, etwa solche, die die Schreibrichtung "
               "umkehren. Solche Einträge nimmt Mailvane nicht auf.";
        // The entry is 200004 characters long, far beyond the 320-character limit named in the
        // message.
        QTest::newRow("too long") << QString(200000, QLatin1Char('a')) + ".org"
                                  << "Der Eintrag ist länger als 320 Zeichen; so lang ist keine Adresse und keine "
                                     "Domain.";
    }
    void listEditorRefuses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QStringList boxes;
        SenderListsForm form({}, [&boxes](const MessageRequest& request) {
            boxes.append(request.text);
            return MessageAnswer::Ok;
        });
        // setText inserts the whole entry in one step instead of sending one key event per
        // character. The form is never shown, and the click still runs.
        form.findChild<QLineEdit*>(QStringLiteral("EntryBox"))->setText(typed);
        form.findChild<QPushButton*>(QStringLiteral("AddBlocked"))->click();
        QCOMPARE(boxes, QStringList {message});
        // A refused entry leaves the block list empty.
        QCOMPARE(form.Lists().blocked, QStringList());
    }

    // A block list in the settings file with a part that is no entry: the
    // rest marks after every listing, the user hears once that the list stays
    // in the file as it is, and a change to it is refused, not written over it.
    void unreadableBlockListIsToldOnce()
    {
        // The settings file is written after the rig exists. The marks after each listing
        // therefore come from the file's content.
        WindowRig rig {std::make_unique<FakeTransport>()};
        const QString path = rig.app.Settings().FilePath();
        const QByteArray text = "[Mailvane]\nBLOCKLIST=shop.example, kein eintrag\n";
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // The guard deletes the file when the test leaves, including when a QCOMPARE fails and
        // returns early.
        const auto forget = qScopeGuard([&path] { QFile::remove(path); });
        QFile file(path);
        // WriteOnly truncates whatever an earlier run left in the file.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();

        MessageTable& table = rig.app.Table();
        Fill(table);
        rig.app.Run().ListingComplete();
        // There are two listings, and the test later expects only one message across both.
        rig.app.Run().ListingComplete();
        // The readable entry "shop.example" still marks rows 1, 2 and 4.
        QCOMPARE(MarkedPositions(table), (QList<int> {1, 2, 4}));
        QCOMPARE(rig.messages.size(), 1);
        QVERIFY2(rig.messages.first().text.startsWith(QStringLiteral("Die Sperrliste in der Einstellungsdatei „%1“ "
                                                                  "enthält Einträge, die Mailvane nicht lesen kann")
                                                       .arg(path)),
                 qPrintable(rig.messages.first().text));

        std::unique_ptr<QMenu> menu(rig.app.Window().CreateRowMenu(3));
        Action(menu.get(), "Absender auf die Sperrliste setzen")->trigger();
        // mid(1) skips the message about the unreadable list that was already checked above.
        QCOMPARE(rig.MessageTexts().mid(1), QStringList {QStringLiteral("Die Listen konnten nicht gespeichert werden; "
                                                                    "„freund@example.net“ steht daher nicht auf der "
                                                                    "Liste.")});
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file still holds exactly the bytes written at the start.
        QCOMPARE(file.readAll(), text);
    }

    // The list's context menu: its entries, marking like a row, and the
    // block and trust lists in the settings store.
    void rowMenu()
    {
        WindowRig rig {std::make_unique<FakeTransport>()};
        SenderListSettings stored(rig.app.Settings());
        // Saving empty lists starts the test from a known state.
        QVERIFY(stored.Save({})); // from an empty store, whatever an earlier run left
        MessageTable& table = rig.app.Table();
        Fill(table);
        std::unique_ptr<QMenu> menu(rig.app.Window().CreateRowMenu(2));
        QCOMPARE(ActionTexts(menu.get()),
                 (QStringList {"Alle von diesem Absender markieren", "Alle von dieser Domain markieren",
                               "Alle mit diesem Betreff markieren", "Absender auf die Sperrliste setzen",
                               "Domain auf die Sperrliste setzen", "Absender auf die Vertrauensliste setzen",
                               "Markieren nach Bedingung …", "Listen bearbeiten …", "Spamfilter"}));
        Action(menu.get(), "Alle mit diesem Betreff markieren")->trigger();
        // Rows 1 and 2 are marked. The "Re: " prefix of row 2 does not stop it from matching row
        // 1's "Angebot".
        QCOMPARE(MarkedPositions(table), (QList<int> {1, 2}));
        Action(menu.get(), "Alle von dieser Domain markieren")->trigger();
        // The domain action adds row 4, so rows 1, 2 and 4 are now marked.
        QCOMPARE(MarkedPositions(table), (QList<int> {1, 2, 4}));
        // All marks are cleared so the list actions below start from an unmarked table.
        for (int n = 1; n <= 4; ++n)
            table.SetMarked(n, false);

        // Row 1's sender trusted, then the domain blocked: the trusted sender stays unmarked.
        menu.reset(rig.app.Window().CreateRowMenu(1));
        Action(menu.get(), "Absender auf die Vertrauensliste setzen")->trigger();
        menu.reset(rig.app.Window().CreateRowMenu(2));
        Action(menu.get(), "Domain auf die Sperrliste setzen")->trigger();
        QCOMPARE(MarkedPositions(table), QList<int> {2});
        // The status text begins with a space.
        QCOMPARE(rig.Status(), QStringLiteral(" „shop.example“ steht auf der Sperrliste; 1 Nachricht markiert"));
        QCOMPARE(stored.Load().blocked, QStringList {"shop.example"});
        QCOMPARE(stored.Load().trusted, QStringList {"news@shop.example"});
        // Successful list changes raise no message.
        QVERIFY(rig.messages.isEmpty());
    }

    // The spam filter's submenu: the selection learned (never a trusted
    // sender as spam), the last step undone, everything forgotten.
    void spamFilterMenuLearnsUndoesAndResets()
    {
        WindowRig rig {std::make_unique<FakeTransport>()};
        SpamFilter& filter = rig.app.Filter();
        QVERIFY(filter.Reset()); // whatever an earlier run left
        SenderListSettings stored(rig.app.Settings());
        QVERIFY(stored.Save({{}, {"info@shop.example"}}));
        MessageTable& table = rig.app.Table();
        FillWithReplies(table);
        QCOMPARE(table.SubItem(1, MessageTable::ProviderColumn), QStringLiteral("Spam"));
        // Row 2's reply has no X-Spam-Flag header, so its provider column stays empty.
        QCOMPARE(table.SubItem(2, MessageTable::ProviderColumn), QString());

        std::unique_ptr<QMenu> menu(rig.app.Window().CreateRowMenu(1));
        QMenu* spamMenu = Action(menu.get(), "Spamfilter")->menu();
        QCOMPARE(ActionTexts(spamMenu), (QStringList {"Als Spam lernen", "Als erwünscht lernen",
                                                      "Zuletzt Gelerntes rückgängig", "Gelerntes zurücksetzen …",
                                                      "Automatisch markieren …"}));
        // Undo is disabled, since nothing has been learned since the reset.
        QVERIFY(!Action(spamMenu, "Zuletzt Gelerntes rückgängig")->isEnabled());
        rig.SelectRows({1, 2});
        // A new menu is built after the selection changes, and the learning action is taken from
        // it.
        menu.reset(rig.app.Window().CreateRowMenu(1));
        Action(Action(menu.get(), "Spamfilter")->menu(), "Als Spam lernen")->trigger();
        // Of rows 1 and 2, only row 1 counts as spam, because row 2's sender is trusted. The first
        // count is spam and the second is wanted.
        QTRY_COMPARE(filter.LearnedMessages(), (TokenCounts {1, 0})); // learned on the judging thread
        QCOMPARE(rig.Status(), QStringLiteral(" 1 Nachricht als Spam gelernt; 1 Nachricht von Absendern der "
                                              "Vertrauensliste nicht als Spam gelernt"));

        rig.SelectRows({3});
        menu.reset(rig.app.Window().CreateRowMenu(3));
        Action(Action(menu.get(), "Spamfilter")->menu(), "Als erwünscht lernen")->trigger();
        QTRY_COMPARE(filter.LearnedMessages(), (TokenCounts {1, 1}));
        menu.reset(rig.app.Window().CreateRowMenu(3));
        Action(Action(menu.get(), "Spamfilter")->menu(), "Zuletzt Gelerntes rückgängig")->trigger();
        // Undo takes back only the last step, learning row 3 as wanted. It is compared at once,
        // without waiting.
        QCOMPARE(filter.LearnedMessages(), (TokenCounts {1, 0}));

        // The queued answer No is given to the confirmation, so nothing is forgotten. The
        // message's default answer is also No.
        rig.answers.push_back(MessageAnswer::No);
        menu.reset(rig.app.Window().CreateRowMenu(3));
        Action(Action(menu.get(), "Spamfilter")->menu(), "Gelerntes zurücksetzen …")->trigger();
        QCOMPARE(filter.LearnedMessages(), (TokenCounts {1, 0}));
        QCOMPARE(rig.messages.last().defaultAnswer, MessageAnswer::No);
        rig.answers.push_back(MessageAnswer::Yes);
        // The same menu is triggered again. This time the queued Yes empties everything learned.
        Action(Action(menu.get(), "Spamfilter")->menu(), "Gelerntes zurücksetzen …")->trigger();
        QCOMPARE(filter.LearnedMessages(), TokenCounts {});
    }

    // Scores show once enough was learned; the condition dialog and the
    // marking after a listing use them, and the provider's verdict.
    void spamScoresMarkByConditionAndAfterListing()
    {
        WindowRig rig {std::make_unique<FakeTransport>()};
        SpamFilter& filter = rig.app.Filter();
        QVERIFY(filter.Reset());
        SpamSettings settings(rig.app.Settings());
        // Saving default spam settings keeps automatic marking off at the start.
        QVERIFY(settings.Save({}));
        MessageTable& table = rig.app.Table();
        FillWithReplies(table);
        // With the filter just reset, no score is shown.
        QCOMPARE(table.SubItem(1, MessageTable::SpamColumn), QString()); // nothing learned yet
        TeachEnough(filter);
        // The rows are removed and filled again so they are judged by the trained filter.
        table.RemoveAllRows(); // listed again
        FillWithReplies(table);
        QVERIFY(table.SubItem(1, MessageTable::SpamColumn).toInt() >= 90);
        QVERIFY(table.SubItem(3, MessageTable::SpamColumn).toInt() <= 10);
        rig.app.Run().ListingComplete();
        QVERIFY(MarkedPositions(table).isEmpty()); // marking by score is off at first

        ConditionForm form(table);
        QTest::keyClicks(form.findChild<QLineEdit*>(QStringLiteral("SpamScoreBox")), QStringLiteral("90"));
        // Rows 1 and 2 both contain casino and jackpot, so both reach 90.
        QCOMPARE(Count(form), QStringLiteral("Passende Nachrichten: 2"));
        form.findChild<QCheckBox*>(QStringLiteral("ProviderSpam"))->setChecked(true);
        // The provider's verdict narrows the result to row 1, the only row with X-Spam-Flag: YES.
        QCOMPARE(Count(form), QStringLiteral("Passende Nachrichten: 1"));

        // The handler is registered before the action is triggered, so it is in place when the
        // options dialog opens.
        WhenDialogOpens<SpamOptionsForm>([](SpamOptionsForm* options) {
            QVERIFY(!options->findChild<QCheckBox*>(QStringLiteral("AutoMark"))->isChecked());
            options->findChild<QCheckBox*>(QStringLiteral("AutoMark"))->setChecked(true);
            options->findChild<QSpinBox*>(QStringLiteral("AutoMarkScore"))->setValue(90);
            options->accept();
        });
        std::unique_ptr<QMenu> menu(rig.app.Window().CreateRowMenu(1));
        Action(Action(menu.get(), "Spamfilter")->menu(), "Automatisch markieren …")->trigger();
        // Accepting the dialog saves 90 as the score from which marking starts.
        QCOMPARE(settings.Load().autoMarkFrom, std::optional<int>(90));
        rig.app.Run().ListingComplete();
        // The next listing marks rows 1 and 2, both scoring at least 90.
        QCOMPARE(MarkedPositions(table), (QList<int> {1, 2}));
        QCOMPARE(rig.Status(), QStringLiteral(" Konto komplett eingelesen; 2 Nachrichten ab Spam-Wert 90 markiert"));
        QVERIFY(rig.messages.isEmpty());
    }

    // A damaged database is moved aside and told once, after the listing;
    // the rows are listed all the same.
    void damagedSpamFilterDatabaseIsToldOnce()
    {
        // The damaged file is written before the rig is built, so the filter finds it when it
        // starts.
        const QString path = SpamFilter::DefaultDatabasePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is 4096 bytes that form no valid database.
        file.write(QByteArray(4096, '\xa5'));
        file.close();
        WindowRig rig {std::make_unique<FakeTransport>()};
        // Files moved aside carry ".beschaedigt-" in their name. The guard removes them from the
        // database's folder afterwards.
        const auto removeAside = qScopeGuard([&path] {
            for (const QFileInfo& aside : QFileInfo(path).dir().entryInfoList({QStringLiteral("*.beschaedigt-*")}))
                QFile::remove(aside.filePath());
        });
        FillWithReplies(rig.app.Table());
        rig.app.Run().ListingComplete();
        rig.app.Run().ListingComplete();
        // There are two listings but only one message.
        QCOMPARE(rig.messages.size(), 1);
        QCOMPARE(rig.messages.first().icon, MessageIcon::Error);
        QVERIFY2(rig.messages.first().text.contains(QStringLiteral("beschädigt")), qPrintable(rig.messages.first().text));
        // Row 1 still shows the provider's verdict, which comes from the header and not from the
        // filter.
        QCOMPARE(rig.app.Table().SubItem(1, MessageTable::ProviderColumn), QStringLiteral("Spam"));
        // After the damaged file is moved aside, the filter is usable again.
        QVERIFY(rig.app.Filter().IsAvailable()); // a new one
    }

    // The preview says what the provider said and why the score is what it is.
    void previewExplainsTheJudgement()
    {
        WindowRig rig {std::make_unique<FakeTransport>()};
        QVERIFY(rig.app.Filter().Reset());
        TeachEnough(rig.app.Filter());
        FillWithReplies(rig.app.Table());
        // Model row 0 is position 1, the reply carrying the provider's spam flag.
        rig.List()->setCurrentIndex(rig.app.Table().index(0, 1));
        // Emitting doubleClicked opens the preview for the current row.
        emit rig.List()->doubleClicked(rig.List()->currentIndex());
        const QString judgement =
            rig.app.Window().Preview()->findChild<QPlainTextEdit*>(QStringLiteral("JudgementText"))->toPlainText();
        // The provider is named by the domain of its Received host (mx.provider.de). The header
        // that gave the verdict follows, indented four spaces.
        QVERIFY2(judgement.startsWith(QStringLiteral("Anbieter (provider.de): Spam\n    X-Spam-Flag: YES\n")),
                 qPrintable(judgement));
        // "Warum? " begins the score explanation, which lists tokens such as jackpot with a value
        // in parentheses.
        QVERIFY2(judgement.contains(QStringLiteral("\nWarum? ")) && judgement.contains(QStringLiteral("jackpot (")),
                 qPrintable(judgement));
    }

    // The menu key and Shift+F10 open the menu of the current row, and an
    // entry is chosen by its access key.
    void menuKeyOnTheCurrentRow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Both key combinations should open the same row menu.
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void menuKeyOnTheCurrentRow()
    {
        // The key and modifiers are stored as int in the data table and cast back before the key
        // is sent.
        QFETCH(int, key);
        QFETCH(int, modifiers);
        WindowRig rig {std::make_unique<FakeTransport>()};
        MessageTable& table = rig.app.Table();
        Fill(table);
        rig.List()->setCurrentIndex(table.index(3, 0)); // row 4: news@shop.example
        // The list needs focus to receive the key press.
        rig.List()->setFocus();
        QTest::keyClick(rig.List(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The row menu opens as the active popup.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key_A); // "Alle von diesem &Absender markieren"
        QTRY_COMPARE(MarkedPositions(table), (QList<int> {1, 4}));
        QCOMPARE(rig.Status(), QStringLiteral(" 2 Nachrichten von diesem Absender markiert"));
        // The menu closes after the choice.
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MarkingDialogsTest)
#include "tst_marking_dialogs.moc"
