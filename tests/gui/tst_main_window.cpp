// The main window offscreen: deletion through its buttons against a scripted
// server, marking buttons and the Enter key on the list, F5 and Delete, header
// clicks, preview.
#include "FakeTransport.h"
#include "ListedRig.h"
#include "ScriptedPop3Server.h"
#include "WhenDialogOpens.h"
#include "TableTexts.h"
#include "WindowRig.h"
#include "session/TcpTransport.h"
#include "settings/SpamSettings.h"
#include "ui/BodyForm.h"
#include "ui/LoginForm.h"
#include "signin/RedirectListener.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QAbstractButton>
#include "ui/LogView.h"
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Listing = QStringLiteral(R"(
S: +OK ready
C: USER anna
S: +OK
C: PASS geheim
S: +OK
C: UIDL
S: +OK\r\n.
C: LIST 1
S: +OK 1 100
C: TOP 1 25
S: +OK\r\nSubject: Eins\r\n.
C: LIST 2
S: +OK 2 200
C: TOP 2 25
S: +OK\r\nSubject: Zwei\r\n.
C: LIST 3
S: -ERR no such message
)");

const QString Complete = QStringLiteral(" Konto komplett eingelesen");
const QString Question = QStringLiteral("Alle markierten Nachrichten löschen?");

// A key pressed on the list, as the user would in the active window.
void PressKey(WindowRig& rig, Qt::Key key)
{
    MainWindow& window = rig.app.Window();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    rig.List()->setFocus();
    QTest::keyClick(rig.List(), key);
}

// What the list tells assistive technology, recorded through the window's
// seams as if a screen reader listened: for every event the cell it is about.
struct ListEvent {
    QAccessible::Event type;
    int row = -1;
    int column = -1;
    bool checkedChanged = false;
    QString notice; // what a notification says as it shows
    bool operator==(const ListEvent&) const = default;
};

std::shared_ptr<QList<ListEvent>> RecordListEvents(WindowRig& rig)
{
    auto events = std::make_shared<QList<ListEvent>>();
    rig.app.Window().SetAssistiveTechnologyProbe([] { return true; });
    rig.app.Window().SetAccessibilityNotifier([events](QAccessibleEvent* event) {
        ListEvent recorded {event->type()};
        if (QAccessibleTableCellInterface* cell = event->accessibleInterface()->tableCellInterface()) {
            recorded.row = cell->rowIndex();
            recorded.column = cell->columnIndex();
        }
        if (event->type() == QAccessible::StateChanged)
            recorded.checkedChanged = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().checked;
        if (event->type() == QAccessible::ObjectShow && event->accessibleInterface()->role() == QAccessible::Notification)
            recorded.notice = event->accessibleInterface()->text(QAccessible::Name);
        events->append(recorded);
    });
    return events;
}

// Found by argument lookup when a comparison fails.
char* toString(const ListEvent& event)
{
    return QTest::toString(QStringLiteral("%1 at %2,%3%4 %5")
                               .arg(int(event.type))
                               .arg(event.row)
                               .arg(event.column)
                               .arg(event.checkedChanged ? QStringLiteral(" checked") : QString(), event.notice));
}

QAccessibleInterface* AccessibleCell(WindowRig& rig, int row, int column)
{
    return QAccessible::queryAccessibleInterface(rig.List())->tableInterface()->cellAt(row, column);
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // While the browser is open the status line says so and the logon
    // button waits; Escape stops it, and no connection was ever opened.
    void escapeCancelsTheSignInInTheBrowser()
    {
        auto* transport = new FakeTransport;
        WindowRig rig {std::unique_ptr<Transport>(transport)};
        QList<QUrl> opened;
        rig.app.Browser().SetOpenBrowser([&](const QUrl& url) { opened.append(url); });
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("oauth2-providers.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Test]\nAuthorizationUrl=http://127.0.0.1:9/authorize\nTokenUrl=http://127.0.0.1:9/token\n"
                   "ClientId=id\nServers=pop.example.org\n");
        file.close();
        rig.app.Providers() = OAuth2Providers({folder.path()});
        rig.app.Window().Load({QStringLiteral("--oauth2"), QStringLiteral("pop.example.org"), QStringLiteral("anna")});
        QTRY_COMPARE(opened.size(), 1); // once the secret store said it holds no refresh token
        QCOMPARE(rig.Status(), QStringLiteral(" Warte auf die Anmeldung im Browser ... (Esc bricht ab)"));
        QVERIFY(!rig.Button(0)->isEnabled());
        QVERIFY(rig.app.Browser().Listener());
        const quint16 port = rig.app.Browser().Listener()->Port();
        PressKey(rig, Qt::Key_Escape);
        QTRY_COMPARE(rig.Status(), QStringLiteral(" Anmeldung im Browser abgebrochen"));
        QVERIFY(rig.Button(0)->isEnabled());
        QVERIFY(rig.messages.isEmpty());
        QVERIFY(transport->connects.isEmpty());
        QTcpSocket late;
        late.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(!late.waitForConnected(2000));
    }

    void deletionThroughTheWindow_data()
    {
        QTest::addColumn<QString>("run");       // the server's side of the run
        QTest::addColumn<bool>("mark");         // row 1 marked
        QTest::addColumn<QStringList>("boxes"); // every box shown, in order
        QTest::newRow("nothing marked: question, then the hint, nothing sent")
            << QString() << false
            << QStringList {Question, QStringLiteral("Sie haben keine Nachrichten zum Löschen markiert ...")};
        QTest::newRow("negative DELE: no QUIT") << QStringLiteral("C: NOOP\nS: +OK\nC: DELE 1\nS: -ERR locked\n") << true
                                                << QStringList {Question, QStringLiteral("Nachricht Nr. 1 ließ sich nicht löschen! Die Verbindung wurde ohne QUIT beendet, "
                                                                               "daher wurde nichts gelöscht.")};
        QTest::newRow("negative QUIT")
            << QStringLiteral("C: NOOP\nS: +OK\nC: DELE 1\nS: +OK\nC: NOOP\nS: +OK\nC: NOOP\nS: +OK\nC: QUIT\n"
                              "S: -ERR some deleted messages not removed\n")
            << true << QStringList {Question, QStringLiteral("Problem bei der Übernahme der Löschungen.")};
        QTest::newRow("server leaves during the run: no QUIT")
            << QStringLiteral("C: NOOP\nS: +OK\nC: DELE 1\nW: 20\nX\n") << true
            << QStringList {Question, QStringLiteral("Der POP3-Server „127.0.0.1“ hat die Verbindung während des "
                                                     "Löschens beendet. Es wurde nichts gelöscht. Bitte melden Sie "
                                                     "sich erneut an.")};
    }
    void deletionThroughTheWindow()
    {
        QFETCH(QString, run);
        QFETCH(bool, mark);
        QFETCH(QStringList, boxes);
        ScriptedPop3Server server;
        QVERIFY(server.Listen());
        server.AddConversation(Listing + run);
        WindowRig rig(std::make_unique<TcpTransport>());
        rig.Start(QStringLiteral("127.0.0.1"), server.Port(), QStringLiteral("anna"), QStringLiteral("geheim"));
        QTRY_COMPARE(rig.Status(), Complete);
        QVERIFY(rig.Button(1)->isEnabled());
        rig.app.Table().SetMarked(1, mark);

        rig.answers.push_back(MessageAnswer::Yes);
        rig.Button(1)->click();
        QTRY_COMPARE(rig.MessageTexts(), boxes);
        QCOMPARE(rig.messages.first().icon, MessageIcon::Question);
        QCOMPARE(rig.messages.first().buttons, MessageButtons::YesNo);
        QTRY_VERIFY(server.AllPlayed());
        QTest::qWait(50); // a QUIT sent by mistake would show up as an unexpected line
        QCOMPARE(server.Problems(), QStringList());
    }

    void answeringNoDoesNothing()
    {
        auto* transport = new FakeTransport;
        WindowRig rig {std::unique_ptr<Transport>(transport)};
        rig.Start(QStringLiteral("pop.example.org"), 110, QStringLiteral("anna"), QStringLiteral("x"));
        for (const char* reply : {"+OK\r\n", "+OK\r\n", "+OK\r\n", "+OK 1 10\r\n", "+OK\r\n.\r\n", "-ERR\r\n"})
            transport->Feed(reply);
        rig.app.Table().SetMarked(1, true);
        transport->sent.clear();
        rig.answers.push_back(MessageAnswer::No);
        rig.Button(1)->click();
        QCOMPARE(rig.MessageTexts(), QStringList {Question});
        QVERIFY(transport->sent.isEmpty());
        QVERIFY(rig.app.Session().SessionIdle());
    }

    // The deletion question offers to learn the deleted as spam: off at
    // first, remembered, and learned only when the user says Yes.
    void deletionQuestionCanLearnTheDeletedAsSpam()
    {
        auto* transport = new FakeTransport;
        WindowRig rig {std::unique_ptr<Transport>(transport)};
        QVERIFY(rig.app.Filter().Reset());
        QVERIFY(SpamSettings(rig.app.Settings()).Save({}));
        QList<bool> offered; // the box's state as each question opened
        bool tick = false;
        QString caption;
        rig.app.Window().SetMessageBoxSeam([&](const MessageRequest& request) {
            if (request.checked) {
                caption = request.checkBoxText;
                offered.append(*request.checked);
                *request.checked = tick;
            }
            return rig.Answer(request);
        });
        rig.Start(QStringLiteral("pop.example.org"), 110, QStringLiteral("anna"), QStringLiteral("x"));
        for (const char* reply : {"+OK\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n.\r\n", "+OK 1 10\r\n",
                                  "+OK\r\nFrom: a@spam.example\r\nSubject: Gewinn\r\n\r\njackpot\r\n.\r\n",
                                  "-ERR\r\n"})
            transport->Feed(reply);
        QCOMPARE(rig.app.Table().NumberOfRows(), 1);
        rig.app.Table().SetMarked(1, true);

        tick = true;
        rig.answers.push_back(MessageAnswer::No); // ticked, but nothing is deleted: nothing learned
        rig.Button(1)->click();
        QCOMPARE(rig.app.Filter().LearnedMessages(), TokenCounts {});
        rig.answers.push_back(MessageAnswer::Yes);
        rig.Button(1)->click();
        QCOMPARE(offered, (QList<bool> {false, true}));
        QCOMPARE(caption.remove(QLatin1Char('&')), QStringLiteral("Gelöschte Nachrichten als Spam lernen"));
        QTRY_COMPARE(rig.app.Filter().LearnedMessages(), (TokenCounts {1, 0})); // on the judging thread
        QVERIFY(SpamSettings(rig.app.Settings()).Load().learnDeletedAsSpam);
    }

    void markingButtonsAndEnterFollowTheSelection()
    {
        ListedRig rig;
        MessageTable& table = rig.app.Table();
        rig.SelectRows({1, 3});
        QVERIFY(table.IsSelected(1) && !table.IsSelected(2) && table.IsSelected(3));

        rig.Button(4)->click(); // Auswahl umkehren
        QVERIFY(!table.IsSelected(1) && table.IsSelected(2) && !table.IsSelected(3));
        QCOMPARE(rig.List()->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(rig.List()->selectionModel()->selectedRows().first().row(), 1);

        rig.Button(5)->click(); // Auswahl der Markierung hinzufügen
        QVERIFY(!table.IsMarked(1) && table.IsMarked(2) && !table.IsMarked(3));

        rig.SelectRows({1, 2});
        QTest::keyClick(rig.List(), Qt::Key_Return); // Enter swaps the marks of the selected rows
        QVERIFY(table.IsMarked(1) && !table.IsMarked(2) && !table.IsMarked(3));

        rig.Button(3)->click(); // Alle auswählen
        QCOMPARE(rig.List()->selectionModel()->selectedRows().size(), 3);
        rig.Button(6)->click(); // Markierung löschen
        QVERIFY(!table.IsMarked(1));
        rig.Button(2)->click(); // Auswahl löschen
        QVERIFY(rig.List()->selectionModel()->selectedRows().isEmpty());
        QVERIFY(!table.IsSelected(1) && !table.IsSelected(2) && !table.IsSelected(3));
    }

    // The keypad's Enter marks like Return, except while a screen reader
    // listens: then it is the reader's "where am I" key.
    void keypadEnterMarksOnlyWithoutAScreenReader_data()
    {
        QTest::addColumn<bool>("screenReader");
        QTest::addColumn<bool>("marked");
        QTest::newRow("no screen reader") << false << true;
        QTest::newRow("screen reader") << true << false;
    }
    void keypadEnterMarksOnlyWithoutAScreenReader()
    {
        QFETCH(bool, screenReader);
        QFETCH(bool, marked);
        ListedRig rig;
        rig.app.Window().SetAssistiveTechnologyProbe([screenReader] { return screenReader; });
        rig.SelectRows({1});
        QTest::keyClick(rig.List(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(rig.app.Table().IsMarked(1), marked);
        QTest::keyClick(rig.List(), Qt::Key_Return);
        QCOMPARE(rig.app.Table().IsMarked(1), !marked);
    }

    // Ctrl+F: typed text hides the rows whose sender, recipient and subject
    // lack it; Escape shows them all again. Marks of hidden rows stay, and
    // the deletion question names them.
    void filterHidesRowsAndTheQuestionNamesTheirMarks()
    {
        ListedRig rig;
        MessageTable& table = rig.app.Table();
        table.SetMarked(1, true);
        table.SetMarked(2, true);
        rig.app.Window().activateWindow();
        QTest::keyClick(&rig.app.Window(), Qt::Key_F, Qt::ControlModifier);
        auto* filter = rig.app.Window().findChild<QLineEdit*>(QStringLiteral("FilterTB"));
        QVERIFY(filter->isVisible());
        QTRY_VERIFY(filter->hasFocus());
        QTest::keyClicks(filter, QStringLiteral("zWEI"));
        QVERIFY(rig.List()->isRowHidden(0, {}));
        QVERIFY(!rig.List()->isRowHidden(1, {}));
        QVERIFY(rig.List()->isRowHidden(2, {}));

        rig.Button(1)->setEnabled(true); // as after a complete listing
        rig.answers.push_back(MessageAnswer::No);
        rig.Button(1)->click();
        QCOMPARE(rig.MessageTexts().last(),
                 QStringLiteral("Alle markierten Nachrichten löschen?\n\n1 markierte Nachricht ist durch den Filter "
                                "ausgeblendet."));
        QVERIFY(table.IsMarked(1) && table.IsMarked(2));

        QTest::keyClick(filter, Qt::Key_Escape);
        QVERIFY(!filter->isVisible());
        for (int row = 0; row < 3; ++row)
            QVERIFY(!rig.List()->isRowHidden(row, {}));
        rig.answers.push_back(MessageAnswer::No);
        rig.Button(1)->click();
        QCOMPARE(rig.MessageTexts().last(), QStringLiteral("Alle markierten Nachrichten löschen?"));
    }

    // After a listing the logon button waits while the connection holds the
    // marks; the accounts can still be edited, and saving one starts nothing
    // and leaves the session, its rows and their marks as they were.
    void accountsAreEditedWithoutALogon()
    {
        ScriptedPop3Server server;
        QVERIFY(server.Listen());
        server.AddConversation(Listing);
        WindowRig rig(std::make_unique<TcpTransport>());
        rig.Start(QStringLiteral("127.0.0.1"), server.Port(), QStringLiteral("anna"), QStringLiteral("geheim"));
        QTRY_COMPARE(rig.Status(), Complete);
        rig.app.Table().SetMarked(1, true);
        QVERIFY(!rig.Button(0)->isEnabled());
        auto* accounts = rig.app.Window().findChild<QPushButton*>(QStringLiteral("KontenBtn"));
        QVERIFY(accounts && accounts->isEnabled());
        const int rows = rig.app.Table().NumberOfRows();
        const qint32 step = rig.app.Session().SessionStep();

        WhenDialogOpens<LoginForm>([](LoginForm* form) {
            auto* save = form->findChild<QPushButton*>(QStringLiteral("Btn0"));
            QCOMPARE(save->text(), QStringLiteral("&Speichern"));
            form->findChild<QComboBox*>(QStringLiteral("KontoCB"))->setEditText(QStringLiteral("Verein"));
            form->findChild<QLineEdit*>(QStringLiteral("ServerNameTB"))->setText(QStringLiteral("pop.example.net"));
            form->findChild<QLineEdit*>(QStringLiteral("PostfachNameTB"))->setText(QStringLiteral("bert"));
            form->findChild<QLineEdit*>(QStringLiteral("PasswortTB"))->setText(QStringLiteral("pw"));
            save->click();
        });
        accounts->click();
        QVERIFY(rig.app.Accounts().Find(QStringLiteral("Verein")).has_value());
        QCOMPARE(rig.app.Session().Account().ServerName, QStringLiteral("127.0.0.1"));
        QCOMPARE(rig.app.Session().Account().MailboxName, QStringLiteral("anna"));
        QCOMPARE(rig.app.Session().SessionStep(), step); // nothing sent
        QCOMPARE(rig.app.Table().NumberOfRows(), rows);
        QVERIFY(rig.app.Table().IsMarked(1));
        QVERIFY(rig.Button(1)->isEnabled());
        QVERIFY(rig.messages.isEmpty());
    }

    // After the listing the keys go to the list, on its first row, and
    // nothing is selected by it.
    void listingEndsWithTheFocusOnTheList()
    {
        ScriptedPop3Server server;
        QVERIFY(server.Listen());
        server.AddConversation(Listing);
        WindowRig rig(std::make_unique<TcpTransport>());
        const auto events = RecordListEvents(rig);
        rig.app.Window().activateWindow();
        rig.Button(20)->setFocus(); // where the focus was found after a listing
        rig.Start(QStringLiteral("127.0.0.1"), server.Port(), QStringLiteral("anna"), QStringLiteral("geheim"));
        QTRY_COMPARE(rig.Status(), Complete);
        QCOMPARE(rig.app.Window().focusWidget(), rig.List());
        QCOMPARE(rig.List()->currentIndex().row(), 0);
        QVERIFY(rig.List()->selectionModel()->selectedRows().isEmpty());
        QCOMPARE(*events, (QList<ListEvent> {{QAccessible::Focus, 0, 0}})); // row 1 is read
    }

    // Left and Right go from cell to cell of the current row (a screen
    // reader reads each), over the columns that show nothing; the row and
    // the selection stay.
    void leftAndRightMoveBetweenCells()
    {
        ListedRig rig;
        rig.SelectRows({2});
        rig.List()->selectionModel()->setCurrentIndex(rig.app.Table().index(1, 0), QItemSelectionModel::NoUpdate);
        QList<int> columns;
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(rig.List(), Qt::Key_Right);
            columns.append(rig.List()->currentIndex().column());
        }
        QCOMPARE(columns, (QList<int> {1, 2, 3, 4, 5, 6, 7, 7}));
        QTest::keyClick(rig.List(), Qt::Key_Left);
        QCOMPARE(rig.List()->currentIndex().column(), 6);
        QCOMPARE(rig.List()->currentIndex().row(), 1);
        QCOMPARE(rig.List()->selectionModel()->selectedRows().size(), 1);
        QVERIFY(rig.app.Table().IsSelected(2));
    }

    // A mark is read with its row (the first cell is a checkable, checked
    // cell named "2 markiert"), and a change of the current row's mark is
    // announced however it is made, at once: the cell's "checked" changes, a
    // notification says "markiert" or "nicht markiert" (what a screen reader
    // reads at that moment), and the status line says it. Only the current
    // row's mark changes.
    void markIsReadAndItsChangeAnnounced_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Space on the subject cell") << "space";
        QTest::newRow("Return") << "return";
        QTest::newRow("row menu: same subject") << "menu";
    }
    void markIsReadAndItsChangeAnnounced()
    {
        QFETCH(QString, way);
        ListedRig rig;
        MessageTable& table = rig.app.Table();
        const auto events = RecordListEvents(rig);
        rig.SelectRows({2});
        rig.List()->selectionModel()->setCurrentIndex(table.index(1, MessageTable::SubjectColumn),
                                                      QItemSelectionModel::NoUpdate);
        QAccessibleInterface* cell = AccessibleCell(rig, 1, 0);
        QVERIFY(cell->state().checkable);
        QVERIFY(!cell->state().checked);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("2"));

        if (way == QLatin1String("space")) {
            QTest::keyClick(rig.List(), Qt::Key_Space);
        } else if (way == QLatin1String("return")) {
            QTest::keyClick(rig.List(), Qt::Key_Return);
        } else {
            std::unique_ptr<QMenu> menu(rig.app.Window().CreateRowMenu(2));
            menu->actions().at(2)->trigger(); // "Alle mit diesem Betreff markieren"
        }
        QCOMPARE(MarkedPositions(table), QList<int> {2});
        QCOMPARE(*events, (QList<ListEvent> {{QAccessible::StateChanged, 1, 0, true},
                                             {QAccessible::ObjectShow, -1, -1, false, QStringLiteral("markiert")}}));
        QVERIFY(cell->state().checked);
        QVERIFY(cell->state().checkable);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("2 markiert"));
        if (way == QLatin1String("menu"))
            QCOMPARE(rig.Status(), QStringLiteral(" 1 Nachricht mit diesem Betreff markiert"));
        else
            QCOMPARE(rig.Status(), QStringLiteral(" Nachricht 2 markiert"));

        QTest::keyClick(rig.List(), Qt::Key_Space);
        QCOMPARE(MarkedPositions(table), QList<int>());
        QCOMPARE(events->size(), 4);
        QCOMPARE(events->last(), (ListEvent {QAccessible::ObjectShow, -1, -1, false, QStringLiteral("nicht markiert")}));
        QVERIFY(!cell->state().checked);
        QCOMPARE(rig.Status(), QStringLiteral(" Nachricht 2 nicht markiert"));
        // Neither key moved the current cell or changed the selection.
        QCOMPARE(rig.List()->currentIndex(), table.index(1, MessageTable::SubjectColumn));
        QCOMPARE(rig.List()->selectionModel()->selectedRows(), QModelIndexList {table.index(1, 0)});

        // Another row's mark is not the current one's: nothing to announce.
        table.SetMarked(3, true);
        QCOMPARE(events->size(), 4);
        QCOMPARE(rig.Status(), QStringLiteral(" Nachricht 2 nicht markiert"));
    }

    // Home goes to the first row shown, at its first cell, and that cell
    // gets the focus for a screen reader, also when it was current already.
    void homeReadsTheFirstRow()
    {
        ListedRig rig;
        MessageTable& table = rig.app.Table();
        const auto events = RecordListEvents(rig);
        rig.List()->selectionModel()->setCurrentIndex(table.index(2, MessageTable::SubjectColumn),
                                                      QItemSelectionModel::NoUpdate);
        QTest::keyClick(rig.List(), Qt::Key_Home);
        QCOMPARE(rig.List()->currentIndex(), table.index(0, 0));
        QTest::keyClick(rig.List(), Qt::Key_Home);
        QCOMPARE(*events, (QList<ListEvent> {{QAccessible::Focus, 0, 0}, {QAccessible::Focus, 0, 0}}));
        QCOMPARE(rig.List()->selectionModel()->selectedRows(), QModelIndexList {table.index(0, 0)});

        // With row 1 filtered out, row 2 is the first.
        rig.List()->setRowHidden(0, {}, true);
        QTest::keyClick(rig.List(), Qt::Key_Home);
        QCOMPARE(rig.List()->currentIndex(), table.index(1, 0));
        QCOMPARE(events->last(), (ListEvent {QAccessible::Focus, 1, 0}));
        QVERIFY(MarkedPositions(table).isEmpty());
    }

    // A screen reader counts the columns the list shows (the six of the
    // message and the two of the spam judgement, no hidden ones) and names them.
    void accessibleTableCountsTheShownColumns()
    {
        ListedRig rig;
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(rig.List());
        QAccessibleTableInterface* table = list->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->columnCount(), 8);
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(list->childCount(), (1 + 3) * 8); // the header cells, then the rows
        QCOMPARE(table->columnDescription(4), QStringLiteral("Erhalten"));
        QCOMPARE(table->columnDescription(5), QStringLiteral("Größe:"));
        QCOMPARE(table->columnDescription(6), QStringLiteral("Anbieter:"));
        QCOMPARE(table->columnDescription(7), QStringLiteral("Spam:"));
        QCOMPARE(table->cellAt(2, 5)->tableCellInterface()->columnIndex(), 5);
    }

    // Tab goes round the window in the order of its layout: the command
    // buttons, the list, its marking buttons, the protocol log.
    void tabOrderFollowsTheLayout()
    {
        ListedRig rig;
        MainWindow& window = rig.app.Window();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        rig.Button(1)->setEnabled(true); // as after a complete listing
        rig.Button(0)->setFocus();
        QStringList order {QApplication::focusWidget()->objectName()};
        for (int step = 0; step < 14; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(order, QString("Btn0 Btn7 KontenBtn Btn1 Btn20 Btn21 Btn22 LV Btn6 Btn5 Btn2 Btn3 Btn4 T Btn0").split(' '));
    }

    void headerClicksSortOnlyWhenIdle()
    {
        auto* transport = new FakeTransport;
        WindowRig rig {std::unique_ptr<Transport>(transport)};
        rig.Start(QStringLiteral("pop.example.org"), 110, QStringLiteral("anna"), QStringLiteral("x"));
        for (const char* reply : {"+OK\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n.\r\n", "+OK 1 300\r\n", "+OK\r\n.\r\n",
                                  "+OK 2 100\r\n"})
            transport->Feed(reply);
        QHeaderView* header = rig.List()->header();
        emit header->sectionClicked(5); // "Größe:" while the listing runs
        QVERIFY(!rig.app.Table().IsSorted());
        for (const char* reply : {"+OK\r\n.\r\n", "-ERR\r\n"})
            transport->Feed(reply);
        emit header->sectionClicked(5);
        QVERIFY(rig.app.Table().IsSorted());
        QCOMPARE(rig.app.Table().RowText(1), QStringLiteral("2"));
        QVERIFY(rig.messages.isEmpty());
    }

    // The main window is a window with its title to assistive technology,
    // and its controls have names.
    void accessibleWindowAndColumns()
    {
        WindowRig rig {std::make_unique<FakeTransport>()};
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&rig.app.Window());
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Mailvane"));
        const QList<QWidget*> widgets = rig.app.Window().findChildren<QWidget*>();
        int controls = 0;
        for (QWidget* widget : widgets) {
            if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QTreeView*>(widget)
                && !qobject_cast<LogView*>(widget) && !qobject_cast<QProgressBar*>(widget))
                continue;
            ++controls;
            QVERIFY2(!QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).isEmpty(),
                     qPrintable(widget->objectName()));
        }
        QCOMPARE(controls, 15); // twelve buttons, the list, the log, the time-out bar

        // The list shows exactly its eight columns, at their widths in pixels.
        QHeaderView* header = rig.List()->header();
        QCOMPARE(header->count(), 8);
        const QList<int> widths = {70, 169, 169, 352, 169, 94, 120, 60};
        for (int column = 0; column < header->count(); ++column)
            QCOMPARE(header->sectionSize(column), widths.at(column));
    }

    // The time-out bar is an indicator without a value: nothing for a screen
    // reader to announce as it runs or falls back to zero.
    void timeOutBarIsSilent()
    {
        WindowRig rig {std::make_unique<FakeTransport>()};
        QAccessibleInterface* bar =
            QAccessible::queryAccessibleInterface(rig.app.Window().findChild<QProgressBar*>(QStringLiteral("TickBar")));
        QCOMPARE(bar->role(), QAccessible::Indicator);
        QVERIFY(!bar->valueInterface());
        QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Zeit bis Time-Out"));
    }

    // A screen reader hears the status text itself, not a fixed word, and
    // the text it reads follows every change.
    void statusTextReachesAssistiveTechnology()
    {
        ListedRig rig;
        QLabel* panel = rig.app.Window().findChild<QLabel*>(QStringLiteral("StatusPanel"));
        QAccessibleInterface* status = QAccessible::queryAccessibleInterface(panel);
        QCOMPARE(status->text(QAccessible::Name).trimmed(), QStringLiteral("Abbruch wegen Fehler"));
        QCOMPARE(status->text(QAccessible::Description), QStringLiteral("Status"));
        rig.Start(QStringLiteral("pop.example.org"), 110, QStringLiteral("anna"), QStringLiteral("x"));
        QCOMPARE(status->text(QAccessible::Name).trimmed(), QStringLiteral("Das Mailkonto wird eingelesen ..."));
    }

    void previewShowsTheStoredText()
    {
        ListedRig rig;
        QCOMPARE(rig.MessageTexts().size(), 1); // the abort of the third TOP
        QTreeView* list = rig.List();
        list->setCurrentIndex(rig.app.Table().index(1, 1));
        emit list->doubleClicked(list->currentIndex());
        BodyForm* preview = rig.app.Window().Preview();
        QVERIFY(preview && preview->isVisible());
        QVERIFY(!preview->isModal());
        QCOMPARE(preview->windowTitle(), QStringLiteral("Mailvane - POP.EXAMPLE.ORG für ANNA, Nachricht 2"));
        auto* text = preview->findChild<QPlainTextEdit*>(QStringLiteral("BodyText"));
        QCOMPARE(text->toPlainText(), QStringLiteral("+OK\nSubject: Zwei\n.\n"));

        // A second double-click updates the same window: row 3 never completed.
        list->setCurrentIndex(rig.app.Table().index(2, 1));
        emit list->doubleClicked(list->currentIndex());
        QCOMPARE(rig.app.Window().Preview(), preview);
        QCOMPARE(rig.app.Window().findChildren<BodyForm*>().size(), 1);
        QCOMPARE(preview->windowTitle(), QStringLiteral("Mailvane - POP.EXAMPLE.ORG für ANNA, Nachricht 3"));
        QCOMPARE(text->toPlainText(), QString());

        // "&OK" unloads it.
        preview->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QTRY_VERIFY(!rig.app.Window().Preview());
    }

    // F5 reads the mailbox anew whenever no run is under way: on the open
    // connection (which ends without QUIT), after the server ended it, and
    // after a failure. Nothing is ever deleted by it.
    void f5ReadsAnew_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("connects"); // after F5
        QTest::newRow("listed, connection open") << "listed" << 2;
        QTest::newRow("server ended the connection, rows kept") << "ended" << 2;
        QTest::newRow("listing under way") << "listing" << 1;
    }
    void f5ReadsAnew()
    {
        QFETCH(QString, state);
        QFETCH(int, connects);
        auto* transport = new FakeTransport;
        WindowRig rig {std::unique_ptr<Transport>(transport)};
        rig.Start(QStringLiteral("pop.example.org"), 110, QStringLiteral("anna"), QStringLiteral("x"));
        for (const char* reply : {"+OK\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n.\r\n", "+OK 1 10\r\n", "+OK\r\n.\r\n"})
            transport->Feed(reply);
        if (state != QLatin1String("listing"))
            transport->Feed("-ERR\r\n");
        if (state == QLatin1String("ended")) {
            transport->Fail(Transport::Failure::ClosedByServer);
            QVERIFY(rig.Button(1)->isEnabled());
        }
        rig.app.Table().SetMarked(1, true);
        transport->sent.clear();

        PressKey(rig, Qt::Key_F5);
        QCOMPARE(transport->connects.size(), connects);
        QCOMPARE(rig.app.Table().NumberOfRows(), connects == 2 ? 0 : 1);
        for (const QString& command : transport->sent)
            QVERIFY2(!command.startsWith(QLatin1String("DELE")) && !command.startsWith(QLatin1String("QUIT")),
                     qPrintable(command));
        QVERIFY(rig.messages.isEmpty());
    }

    void f5WithoutAnAccountAsksForOne()
    {
        auto* transport = new FakeTransport;
        WindowRig rig {std::unique_ptr<Transport>(transport)};
        bool asked = false;
        WhenDialogOpens<LoginForm>([&asked](LoginForm* form) {
            asked = true;
            form->reject();
        });
        PressKey(rig, Qt::Key_F5);
        QVERIFY(asked);
        QVERIFY(transport->connects.isEmpty());
    }

    // Delete asks the question of "Markierte Mails löschen", only when that
    // button could be pressed.
    void deleteKeyAsksLikeTheButton_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("listing complete") << true << QStringList {Question};
        QTest::newRow("listing under way") << false << QStringList();
    }
    void deleteKeyAsksLikeTheButton()
    {
        QFETCH(bool, listed);
        QFETCH(QStringList, boxes);
        auto* transport = new FakeTransport;
        WindowRig rig {std::unique_ptr<Transport>(transport)};
        rig.Start(QStringLiteral("pop.example.org"), 110, QStringLiteral("anna"), QStringLiteral("x"));
        for (const char* reply : {"+OK\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n.\r\n", "+OK 1 10\r\n", "+OK\r\n.\r\n"})
            transport->Feed(reply);
        if (listed)
            transport->Feed("-ERR\r\n");
        rig.app.Table().SetMarked(1, true);
        QCOMPARE(rig.Button(1)->isEnabled(), listed);
        transport->sent.clear();
        rig.answers.push_back(MessageAnswer::No);

        PressKey(rig, Qt::Key_Delete);
        QCOMPARE(rig.MessageTexts(), boxes);
        QVERIFY(transport->sent.isEmpty());
    }

    void previewOnAnEmptyListDoesNothing()
    {
        WindowRig rig {std::make_unique<FakeTransport>()};
        emit rig.List()->doubleClicked(QModelIndex());
        QVERIFY(!rig.app.Window().Preview());
        QVERIFY(rig.messages.isEmpty());
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
