// The real program against a real Dovecot on loopback.
#include "DovecotFixture.h"
#include "RecordingTcpTransport.h"
#include "TableTexts.h"
#include "WhenDialogOpens.h"
#include "WindowRig.h"
#include "ui/LoginForm.h"
#include "ui/LogView.h"
#include "messages/MessageTable.h"
#include "ui/MailvaneApp.h"
#include "settings/SenderListSettings.h"

#include <QMenu>
#include <QScopeGuard>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>

namespace {

// Sends the command with CR LF when one is given, then waits up to five seconds for data and
// returns whatever has arrived. An empty command only reads, as for the greeting.
QByteArray Exchange(QTcpSocket& socket, const QByteArray& command)
{
    if (!command.isEmpty())
        socket.write(command + "\r\n");
    socket.waitForReadyRead(5000);
    return socket.readAll();
}

// A second, plain client logged on to the fixture's mailbox.
bool LogOnOtherClient(QTcpSocket& socket, const DovecotFixture& dovecot)
{
    // Each step must answer "+OK", and && stops at the first that does not, so false means the
    // connection, greeting, USER or PASS failed.
    socket.connectToHost(QHostAddress::LocalHost, dovecot.Port());
    return socket.waitForConnected(5000) && Exchange(socket, {}).startsWith("+OK")
        && Exchange(socket, "USER " + dovecot.User().toUtf8()).startsWith("+OK")
        && Exchange(socket, "PASS " + dovecot.Password().toUtf8()).startsWith("+OK");
}

// The status text the program shows when a listing has finished; most tests wait for it before
// acting.
const QString Complete = QStringLiteral(" Konto komplett eingelesen");

struct DovecotRig : WindowRig {
    // The program talks through a RecordingTcpTransport, so Sent() can later check the exact
    // command lines that went out.
    DovecotRig()
        : WindowRig(std::make_unique<RecordingTcpTransport>())
    {
    }
    // The cast relies on the app's connection being the transport handed over in the constructor.
    const QStringList& Sent() { return static_cast<RecordingTcpTransport&>(app.Connection()).sent; }
    // "Keine" asks no CAPA: lock-step. "Automatisch" learns of PIPELINING.
    void Start(const DovecotFixture& dovecot, ConnectionSecurity security = ConnectionSecurity::None)
    {
        // Always logs on to the loopback address with the fixture's port, user and password.
        WindowRig::Start(QStringLiteral("127.0.0.1"), dovecot.Port(), dovecot.User(), dovecot.Password(), security);
    }
    QString LogText() { return app.Window().findChild<LogView*>(QStringLiteral("T"))->Store().Text(); }
    // Both tests are needed: the status alone would still match the listing from before the
    // deletion, and the row count tells the reread apart.
    bool RereadComplete(int rows) { return Status() == Complete && app.Table().NumberOfRows() == rows; }
};

} // namespace

class DovecotTest : public QObject
{
    Q_OBJECT

private slots:
    // Checks the fixture alone with a plain client before any test relies on it.
    void fixtureAnswersLogonAndList()
    {
        DovecotFixture dovecot;
        const auto messages = GenerateMessages(3);
        QVERIFY2(dovecot.Start(messages), qPrintable(dovecot.ErrorText()));
        QTcpSocket socket;
        QVERIFY(LogOnOtherClient(socket, dovecot));
        // The size LIST reports must equal the generated message's pop3Size, which later tests
        // compare against the Size column.
        QCOMPARE(Exchange(socket, "LIST 1"), "+OK 1 " + QByteArray::number(messages.first().pop3Size()) + "\r\n");
        QVERIFY(Exchange(socket, "QUIT").startsWith("+OK"));
        // QUIT without DELE leaves all three messages in the maildir.
        QCOMPARE(dovecot.RemainingSequences(), (QList<int> {1, 2, 3}));
    }

    void programListsTheWholeMailbox()
    {
        DovecotFixture dovecot;
        const auto messages = GenerateMessages(30);
        QVERIFY2(dovecot.Start(messages), qPrintable(dovecot.ErrorText()));

        DovecotRig rig;
        rig.Start(dovecot, ConnectionSecurity::Automatic);
        // Also stops waiting when a message box has appeared, so an error fails at the next
        // comparison rather than by timeout.
        QTRY_VERIFY_WITH_TIMEOUT(rig.Status() == Complete || !rig.messages.isEmpty(), 30000);
        QCOMPARE(rig.MessageTexts(), QStringList());
        MailvaneApp& app = rig.app;

        const MessageTable& table = app.Table();
        QCOMPARE(table.NumberOfRows(), 30);
        for (const GeneratedMessage& message : messages) {
            // Right after listing, no sort has been applied, so each row's position equals its
            // sequence number.
            const int row = message.sequence;
            QCOMPARE(table.RowText(row), QString::number(row));
            QCOMPARE(table.SubItem(row, MessageTable::SizeColumn), QString::number(message.pop3Size()));
            QCOMPARE(table.SubItem(row, MessageTable::FromColumn), message.from);
            QCOMPARE(table.SubItem(row, MessageTable::ToColumn), message.to);
            QCOMPARE(table.SubItem(row, MessageTable::SubjectColumn), message.subject);
            QCOMPARE(table.SubItem(row, MessageTable::DateColumn), message.date);
            // Each row stores the whole retrieved text, down to the terminating dot line.
            QVERIFY(table.StoredText(row).endsWith(QStringLiteral("\r\n.\r\n")));
        }
        QCOMPARE(app.Window().findChild<QWidget*>(QStringLiteral("Frame2"))->property("title").toString(),
                 QStringLiteral("Nachrichtenübersicht (30)"));
        QVERIFY(app.Window().Button(1)->isEnabled());
        QVERIFY(!app.Window().Button(0)->isEnabled());
        QVERIFY(app.Connection().IsConnected());
        QCOMPARE(app.Session().SessionStep(), 1003);
        QCOMPARE(app.Window().windowTitle(), QStringLiteral("Mailvane - 127.0.0.1 für MAILVANE"));
    }

    void deletesExactlyTheMarkedMessages()
    {
        DovecotFixture dovecot;
        QVERIFY2(dovecot.Start(GenerateMessages(10)), qPrintable(dovecot.ErrorText()));
        DovecotRig rig;
        rig.Start(dovecot);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Status(), Complete, 20000);
        MessageTable& table = rig.app.Table();
        table.ReportPendingRows();

        // "Größe:" twice: by size, descending.
        emit rig.List()->header()->sectionClicked(5);
        emit rig.List()->header()->sectionClicked(5);
        for (int position = 1; position < table.NumberOfRows(); ++position)
            QVERIFY(table.SubItem(position, MessageTable::SizeColumn).toLongLong()
                    >= table.SubItem(position + 1, MessageTable::SizeColumn).toLongLong());

        // Three rows, marked three ways: check box, "Auswahl der Markierung hinzufügen", Enter.
        table.setData(table.index(1, 0), Qt::Checked, Qt::CheckStateRole);
        rig.SelectRows({5});
        rig.Button(5)->click();
        rig.SelectRows({9});
        QTest::keyClick(rig.List(), Qt::Key_Return);
        QList<int> marked;
        for (int position = 1; position <= table.NumberOfRows(); ++position) {
            if (table.IsMarked(position))
                marked.append(table.RowText(position).toInt());
        }
        // Three marks mean the three ways hit three different messages.
        QCOMPARE(marked.size(), 3);

        // Answers are queued for the confirmation box that the delete button opens.
        rig.answers.push_back(MessageAnswer::Yes);
        rig.Button(1)->click();
        // 10 messages less 3 deleted leaves 7 rows after the reread.
        QTRY_VERIFY_WITH_TIMEOUT(rig.RereadComplete(7), 20000);
        QCOMPARE(rig.MessageTexts(), QStringList {QStringLiteral("Alle markierten Nachrichten löschen?")});

        QList<int> expected;
        for (int sequence = 1; sequence <= 10; ++sequence) {
            if (!marked.contains(sequence))
                expected.append(sequence);
        }
        // The expected survivors are built from the sequence numbers shown in the marked rows, not
        // from their sorted positions.
        QCOMPARE(dovecot.RemainingSequences(), expected);

        // With security None there is no CAPA and the session runs lock-step: 11 NOOPs for 10
        // messages, one more than there are messages, as 41 for 40 below.
        QCOMPARE(rig.Sent().count(QStringLiteral("NOOP\r\n")), 11);
        for (int number : marked)
            QVERIFY(rig.Sent().contains(QStringLiteral("DELE %1\r\n").arg(number)));
        // Exactly three DELE commands: no extra message is touched.
        QCOMPARE(rig.Sent().filter(QStringLiteral("DELE ")).size(), 3);
        QVERIFY(rig.Sent().contains(QStringLiteral("QUIT\r\n")));
        QCOMPARE(rig.ListCaption(), QStringLiteral("Nachrichtenübersicht (7)"));
    }

    // Subjects in encoded words of several charsets are shown decoded, and
    // "Erhalten" sorts by the moment: zones, the same minute in two zones,
    // an obsolete zone name and a date that cannot be read.
    void decodedSubjectsAndDatesInTimeOrder()
    {
        // The raw Subject and Date header values and the subject text the table must show.
        struct Mail {
            const char* subject;
            QString shown;
            const char* date;
        };
        // The fifth subject folds an encoded word with a language tag over two lines. The sixth
        // holds a malformed encoded word and must be shown as sent.
        const QList<Mail> mails = {
            {"=?ISO-8859-1?Q?Gr=FC=DFe?= aus Berlin", QStringLiteral("Grüße aus Berlin"), "Mon, 7 Dec 2026 10:00:00 +0100"},
            {"=?UTF-8?B?UHLDvGZ1bmc=?= =?UTF-8?B?IGJlc3RhbmRlbg==?=", QStringLiteral("Prüfung bestanden"),
             "Mon, 7 Dec 2026 10:00:00 +0000"},
            {"=?KOI8-R?B?8NLJ18XU?=", QStringLiteral("Привет"), "Sun, 6 Dec 2026 23:30:00 -0800"},
            {"=?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?=", QStringLiteral("テスト"), "Fri, 4 Dec 26 08:00:00 EST"},
            {"=?UTF-8*de?Q?Sch=C3=B6ne_Gr=C3=BC=C3=9Fe?=\n =?UTF-8?Q?_und_mehr?=",
             QStringLiteral("Schöne Grüße und mehr"), "irgendwann"},
            {"Kaputt: =?UTF-8?B?invalid!!?=", QStringLiteral("Kaputt: =?UTF-8?B?invalid!!?="),
             "Mon, 7 Dec 2026 09:30:00 +0000"},
        };
        QList<GeneratedMessage> messages;
        for (int i = 0; i < mails.size(); ++i) {
            GeneratedMessage message;
            message.sequence = i + 1;
            // Headers end in bare LF, and each message gets its own sender and an X-Mailvane-Seq
            // header with its sequence number.
            message.raw = "From: absender" + QByteArray::number(i + 1) + "@example.org\nTo: anna@example.org\nSubject: "
                + QByteArray(mails.at(i).subject) + "\nDate: " + mails.at(i).date + "\nX-Mailvane-Seq: "
                + QByteArray::number(i + 1) + "\n\nText\n";
            messages.append(message);
        }
        DovecotFixture dovecot;
        QVERIFY2(dovecot.Start(messages), qPrintable(dovecot.ErrorText()));
        DovecotRig rig;
        rig.Start(dovecot);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Status(), Complete, 20000);
        MessageTable& table = rig.app.Table();
        table.ReportPendingRows();
        for (int i = 0; i < mails.size(); ++i)
            QCOMPARE(table.SubItem(i + 1, MessageTable::SubjectColumn), mails.at(i).shown);
        // A date that cannot be read is shown as it was sent.
        QCOMPARE(table.SubItem(5, MessageTable::DateColumn), QStringLiteral("irgendwann")); // shown as sent

        // In UTC: 5 cannot be read, 4 Friday 13:00, 3 Monday 07:30 (Sunday in its own zone), 1 Monday
        // 09:00, 6 Monday 09:30, 2 Monday 10:00 (10:00 like 1, in another zone).
        emit rig.List()->header()->sectionClicked(4);
        // If the first click sorted in descending order, a second click flips it, so the check
        // does not depend on the starting direction.
        if (!table.SortAscending())
            emit rig.List()->header()->sectionClicked(4);
        // The unreadable date sorts first in ascending order and last in descending order.
        QCOMPARE(RowTexts(table), QString("5 4 3 1 6 2").split(' '));
        emit rig.List()->header()->sectionClicked(4);
        QCOMPARE(RowTexts(table), QString("2 6 1 3 4 5").split(' '));
        // Neither the odd encodings nor the unreadable date raised a message box.
        QVERIFY(rig.messages.isEmpty());
    }

    // A sender put on the block list in one program run has its mail marked
    // after the listing of the next run; deleting removes exactly that mail.
    void blockListMarksInTheNextRun()
    {
        DovecotFixture dovecot;
        QVERIFY2(dovecot.Start(GenerateMessages(12)), qPrintable(dovecot.ErrorText()));
        {
            // The first rig lives in its own scope and is destroyed before the second run, so only
            // saved settings carry over.
            DovecotRig first;
            // Starts with an empty block list so no earlier test's senders take effect.
            QVERIFY(SenderListSettings(first.app.Settings()).Save({}));
            first.Start(dovecot);
            QTRY_COMPARE_WITH_TIMEOUT(first.Status(), Complete, 20000);
            QCOMPARE(first.app.Table().SubItem(2, MessageTable::FromColumn), QStringLiteral("news@example.com"));
            // Returns a menu that the unique_ptr deletes. Removing "&" makes the match independent
            // of the mnemonic.
            std::unique_ptr<QMenu> menu(first.app.Window().CreateRowMenu(2));
            for (QAction* action : menu->actions()) {
                if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Absender auf die Sperrliste setzen"))
                    action->trigger();
            }
            // The mark also reaches row 8, which the second run marks by the block list together
            // with row 2.
            QVERIFY(first.app.Table().IsMarked(8));
            // Closing without any DELE leaves all 12 messages on the server.
            first.app.Session().CloseConnection(); // the program ends without deleting
        }
        DovecotRig second;
        // The other tests of this program share the settings store.
        const auto forget = qScopeGuard([&second] { SenderListSettings(second.app.Settings()).Save({}); });
        second.Start(dovecot);
        // The status names how many rows the block list marked after the listing.
        QTRY_COMPARE_WITH_TIMEOUT(second.Status(),
                                  QStringLiteral(" Konto komplett eingelesen; 2 Nachrichten nach der Sperrliste markiert"),
                                  20000);
        MessageTable& table = second.app.Table();
        QCOMPARE(MarkedPositions(table), (QList<int> {2, 8}));
        second.answers.push_back(MessageAnswer::Yes);
        second.Button(1)->click();
        // startsWith allows a suffix after the completion status.
        QTRY_VERIFY_WITH_TIMEOUT(table.NumberOfRows() == 10 && second.Status().startsWith(Complete), 20000);
        // Exactly the two messages of the blocked sender, 2 and 8, are gone.
        QCOMPARE(dovecot.RemainingSequences(), (QList<int> {1, 3, 4, 5, 6, 7, 9, 10, 11, 12}));
    }

    // The server drops the idle connection and another program deletes two
    // messages, one of them marked here: the deletion logs on anew, finds the
    // marked messages by their unique ids and deletes exactly those left.
    // (By their old numbers it would hit two wrong messages.)
    void deletionAfterTheConnectionWasDropped()
    {
        DovecotFixture dovecot;
        QVERIFY2(dovecot.Start(GenerateMessages(10)), qPrintable(dovecot.ErrorText()));
        DovecotRig rig;
        rig.Start(dovecot);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Status(), Complete, 20000);
        MessageTable& table = rig.app.Table();
        for (int position : {2, 5, 8})
            table.SetMarked(position, true);

        // The fixture cuts its connections; a count above zero means the program's session was
        // among them.
        QVERIFY(dovecot.EndConnections() > 0);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Status(), QStringLiteral(" Die Verbindung zum Server wurde beendet. Zum Löschen "
                                                               "meldet sich Mailvane neu an."),
                                  10000);
        QVERIFY(rig.messages.isEmpty());
        QVERIFY(rig.Button(1)->isEnabled());
        // The rows and the marks survive the dropped connection.
        QCOMPARE(table.NumberOfRows(), 10);

        QTcpSocket other;
        QVERIFY(LogOnOtherClient(other, dovecot));
        // Message 5 was marked here, message 1 was not. After QUIT the server renumbers, so old 2
        // becomes 1 and old 8 becomes 6.
        QVERIFY(Exchange(other, "DELE 1").startsWith("+OK"));
        QVERIFY(Exchange(other, "DELE 5").startsWith("+OK"));
        QVERIFY(Exchange(other, "QUIT").startsWith("+OK"));
        // QTRY waits until the maildir shows both deletions.
        QTRY_COMPARE(dovecot.RemainingSequences(), (QList<int> {2, 3, 4, 6, 7, 8, 9, 10}));

        rig.answers.push_back(MessageAnswer::Yes);
        rig.Button(1)->click();
        QTRY_VERIFY_WITH_TIMEOUT(rig.RereadComplete(6), 20000);
        QCOMPARE(dovecot.RemainingSequences(), (QList<int> {3, 4, 6, 7, 9, 10}));
        QTRY_COMPARE(rig.MessageTexts(), (QStringList {QStringLiteral("Alle markierten Nachrichten löschen?"),
                                                   QStringLiteral("Von 3 markierten Nachrichten wurden 2 gelöscht.\n\n"
                                                                  "1 markierte Nachricht war schon nicht mehr auf dem "
                                                                  "Server.")}));
        // DELE 1 and DELE 6 are the new numbers of messages 2 and 8, found by their unique ids;
        // their old numbers would have hit the wrong messages.
        QVERIFY(rig.Sent().contains(QStringLiteral("DELE 1\r\n")));
        QVERIFY(rig.Sent().contains(QStringLiteral("DELE 6\r\n")));
    }

    // The deletion after a dropped connection fails to log on; the user then
    // types another server and a password holding a line break and a
    // command. The start is refused and changes nothing: the next deletion
    // logs on to the account the rows came from and removes exactly the
    // marked messages; the typed command never reaches the server.
    void refusedStartLeavesTheRowsWithTheirAccount()
    {
        DovecotFixture dovecot;
        QVERIFY2(dovecot.Start(GenerateMessages(4)), qPrintable(dovecot.ErrorText()));
        DovecotRig rig;
        rig.Start(dovecot);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Status(), Complete, 20000);
        rig.app.Table().SetMarked(3, true);
        QVERIFY(dovecot.EndConnections() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(rig.Status().contains(QStringLiteral("Zum Löschen meldet sich Mailvane neu an")), 10000);

        // With the server stopped, the deletion's new logon is refused.
        dovecot.Stop();
        rig.answers.push_back(MessageAnswer::Yes);
        rig.Button(1)->click();
        // The queued Yes answers the question; the refused connection opens the second box.
        QTRY_COMPARE_WITH_TIMEOUT(rig.messages.size(), 2, 10000); // the question, then the refused connection
        QVERIFY(rig.messages.last().text.contains(QStringLiteral("abgelehnt")));
        QVERIFY(rig.Button(1)->isEnabled());
        // Restarted so that the later deletion can reach the original account.
        QVERIFY2(dovecot.Restart(), qPrintable(dovecot.ErrorText()));

        // Fills the login form as soon as it opens: another server, and a password carrying CR LF
        // followed by a command, then confirms.
        WhenDialogOpens<LoginForm>([](LoginForm* form) {
            form->findChild<QLineEdit*>(QStringLiteral("ServerNameTB"))->setText(QStringLiteral("other.invalid"));
            form->findChild<QLineEdit*>(QStringLiteral("PasswortTB"))->setText(QStringLiteral("Geheim\r\nDELE 1"));
            form->findChild<QPushButton*>(QStringLiteral("Btn0"))->click();
        });
        rig.Button(0)->click();
        QTRY_COMPARE(rig.messages.size(), 3);
        // The third box refuses the start because of the line break.
        QVERIFY(rig.messages.last().text.startsWith(QStringLiteral("Postfachname und Passwort dürfen keinen Zeilenumbruch")));
        // The rows, the mark and the delete button are all left as they were.
        QCOMPARE(rig.app.Table().NumberOfRows(), 4);
        QVERIFY(rig.app.Table().IsMarked(3));
        QVERIFY(rig.Button(1)->isEnabled());

        rig.answers.push_back(MessageAnswer::Yes);
        rig.Button(1)->click();
        QTRY_VERIFY_WITH_TIMEOUT(rig.RereadComplete(3), 20000);
        // Only message 3 is deleted, on the account the rows came from.
        QCOMPARE(dovecot.RemainingSequences(), (QList<int> {1, 2, 4}));
        // The typed server name never even reached the log.
        QVERIFY(!rig.LogText().contains(QStringLiteral("other.invalid")));
    }

    // The same mailbox listed and cleaned up lock-step and pipelined: the
    // same rows, cell for cell, and the same messages left in the maildir.
    void pipelinedAndLockStepAgree()
    {
        // The same 40 messages are loaded into a fresh fixture for each mode, so both runs start
        // alike.
        const auto messages = GenerateMessages(40);
        const QList<int> toDelete = {3, 17, 40};
        QList<QList<QStringList>> tables;
        QList<QList<int>> remaining;
        // None sends no CAPA and runs lock-step; Automatic learns of PIPELINING.
        for (const ConnectionSecurity security : {ConnectionSecurity::None, ConnectionSecurity::Automatic}) {
            DovecotFixture dovecot;
            QVERIFY2(dovecot.Start(messages), qPrintable(dovecot.ErrorText()));
            DovecotRig rig;
            rig.Start(dovecot, security);
            QTRY_COMPARE_WITH_TIMEOUT(rig.Status(), Complete, 20000);
            QCOMPARE(rig.MessageTexts(), QStringList());
            const bool pipelined = security == ConnectionSecurity::Automatic;
            QCOMPARE(rig.app.Session().Pipelining(), pipelined);
            // A bare LIST goes out only in the pipelined run.
            QCOMPARE(rig.Sent().contains(QStringLiteral("LIST\r\n")), pipelined);

            MessageTable& table = rig.app.Table();
            QList<QStringList> rows;
            for (int position = 1; position <= table.NumberOfRows(); ++position)
                rows.append(RowCells(table, position) << table.StoredText(position));
            tables.append(rows);

            for (int position = 1; position <= table.NumberOfRows(); ++position)
                table.SetMarked(position, toDelete.contains(table.RowText(position).toInt()));
            rig.answers.push_back(MessageAnswer::Yes);
            rig.Button(1)->click();
            QTRY_VERIFY_WITH_TIMEOUT(rig.RereadComplete(37), 20000);
            QCOMPARE(rig.MessageTexts(), QStringList {QStringLiteral("Alle markierten Nachrichten löschen?")});
            // Lock-step sends one NOOP more than there are messages: 41 for 40.
            QCOMPARE(rig.Sent().count(QStringLiteral("NOOP\r\n")), pipelined ? 2 : 41); // pipelined: first and after the last DELE
            remaining.append(dovecot.RemainingSequences());
        }
        QCOMPARE(tables.at(0).size(), 40);
        // Both modes produced identical rows.
        QCOMPARE(tables.at(1), tables.at(0));
        QCOMPARE(remaining.at(1), remaining.at(0));
        QCOMPARE(remaining.at(0).size(), 37);
        for (int sequence : toDelete)
            QVERIFY(!remaining.at(0).contains(sequence));
    }

    void deletingAllLeavesAnEmptyList()
    {
        DovecotFixture dovecot;
        QVERIFY2(dovecot.Start(GenerateMessages(5)), qPrintable(dovecot.ErrorText()));
        DovecotRig rig;
        rig.Start(dovecot);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Status(), Complete, 20000);
        rig.Button(3)->click(); // Alle auswählen
        rig.Button(5)->click(); // Auswahl der Markierung hinzufügen
        rig.answers.push_back(MessageAnswer::Yes);
        rig.Button(1)->click();
        // The reread after deleting every message must end with zero rows.
        QTRY_VERIFY_WITH_TIMEOUT(rig.RereadComplete(0), 20000);
        QCOMPARE(dovecot.RemainingSequences(), QList<int>());
        QCOMPARE(rig.ListCaption(), QStringLiteral("Nachrichtenübersicht (0)")); // the rows shown
        // Only the confirmation box appeared.
        QCOMPARE(rig.messages.size(), 1);
    }

    // Verdicts inside the provider's zone show in "Anbieter:", forged copies
    // below it do not. Wanted mail learned from the row menu and spam learned
    // from a deletion run: the copies of the spam left in the mailbox score
    // high when it is read anew, the wanted mail low.
    void providerVerdictsAndLearningFromADeletion()
    {
        // The provider's MX receiving mail from outside. Headers above this line were added inside
        // the provider's zone and count; headers below it came from the sender and are ignored.
        const QByteArray handOver = "Received: from out.sender.example (out.sender.example [203.0.113.7])\n"
                                    "\tby mx01.mail.provider.de (Postfix) with ESMTPS id 4Xyz;\n"
                                    "\tMon, 7 Dec 2026 10:00:01 +0100\n";
        const QByteArray lmtp = "Received: from mx01.mail.provider.de by mailstore3 with LMTP id kFq2;"
                                " Mon, 7 Dec 2026 10:00:02 +0100\n";
        QList<GeneratedMessage> messages;
        const auto add = [&](const QByteArray& trace, const QByteArray& from, const QByteArray& subject,
                             const QByteArray& body) {
            GeneratedMessage message;
            message.sequence = int(messages.size()) + 1;
            message.raw = trace + "From: " + from + "\nTo: bert@provider.de\nSubject: " + subject
                + "\nDate: Mon, 7 Dec 2026 10:00:00 +0100\nMessage-ID: <" + QByteArray::number(message.sequence)
                + "@sender.example>\nX-Mailvane-Seq: " + QByteArray::number(message.sequence) + "\n\n" + body + "\n";
            messages.append(message);
        };
        // A spam verdict above the hand-over, so "Anbieter:" shows "Spam".
        add(lmtp + "X-Spam-Flag: YES\nX-Spam-Status: Yes, score=9.1 required=5.0\n" + handOver, "a@verdict.example",
            "Eins", "Text");
        // The verdict stands below the hand-over and is forged, so nothing is shown.
        add(lmtp + handOver + "X-Spam-Flag: YES\nAuthentication-Results: mx01.mail.provider.de; dmarc=fail\n",
            "b@forged.example", "Zwei", "Text");
        // A DMARC failure inside the zone shows as "DMARC fehlgeschlagen".
        add(lmtp + "Authentication-Results: mx01.mail.provider.de; dkim=none; dmarc=fail header.from=bank.example\n"
                + handOver,
            "c@bank.example", "Drei", "Text");
        // A clean verdict inside the zone, and a forged "X-Spam: Yes" below it: nothing is shown.
        add(lmtp + "X-Spamd-Result: default: False [-2.16 / 15.00]\n" + handOver + "X-Spam: Yes\n",
            "d@clean.example", "Vier", "Text");
        // Spam twice (the first of each to delete, the second left as the
        // copy sent again) and wanted mail, with words of their own.
        const QList<QByteArray> spamWords = {"casino", "jackpot", "gewinn", "bonus", "gratis", "millionen"};
        const QList<QByteArray> wantedWords = {"protokoll", "termin", "projekt", "bericht", "agenda", "budget"};
        // Copy 0 becomes messages 5 to 14, which are deleted; copy 1 becomes 15 to 24, which move
        // to rows 5 to 14 after the reread. The wanted mail is 25 to 34.
        for (int copy = 0; copy < 2; ++copy) {
            for (int i = 0; i < 10; ++i)
                add(handOver, "angebot" + QByteArray::number(i) + "@deals.example",
                    "Ihr " + spamWords.at(i % 6) + " " + spamWords.at((i + 1) % 6),
                    spamWords.at(i % 6) + " " + spamWords.at((i + 2) % 6) + " " + spamWords.at((i + 3) % 6));
        }
        for (int i = 0; i < 10; ++i)
            add(handOver, "kollege" + QByteArray::number(i) + "@firma.example",
                "Zum " + wantedWords.at(i % 6) + " " + wantedWords.at((i + 1) % 6),
                wantedWords.at(i % 6) + " " + wantedWords.at((i + 2) % 6) + " " + wantedWords.at((i + 3) % 6));

        DovecotFixture dovecot;
        QVERIFY2(dovecot.Start(messages), qPrintable(dovecot.ErrorText()));
        DovecotRig rig;
        // Resets the shared filter database so that earlier tests' learning does not skew the
        // scores.
        QVERIFY(rig.app.Filter().Reset()); // the other tests of this program share the database
        QVERIFY(SenderListSettings(rig.app.Settings()).Save({}));
        // Ticks the check box of any box that offers one, here learning deleted messages as spam,
        // then answers from the queue.
        rig.app.Window().SetMessageBoxSeam([&rig](const MessageRequest& request) {
            if (request.checked)
                *request.checked = true; // "Gelöschte Nachrichten als Spam lernen"
            return rig.Answer(request);
        });
        rig.Start(dovecot);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Status(), Complete, 20000);
        MessageTable& table = rig.app.Table();
        QStringList shown;
        for (int position = 1; position <= 4; ++position)
            shown << table.SubItem(position, MessageTable::ProviderColumn);
        // Only the verdicts inside the provider's zone show.
        QCOMPARE(shown, (QStringList {"Spam", "", "DMARC fehlgeschlagen", ""}));
        for (int position = 5; position <= table.NumberOfRows(); ++position)
            QCOMPARE(table.SubItem(position, MessageTable::SpamColumn), QString()); // nothing learned yet

        QList<int> wanted;
        // Rows 25 to 34 hold the wanted mail before the deletion.
        for (int position = 25; position <= 34; ++position)
            wanted << position;
        rig.SelectRows(wanted);
        std::unique_ptr<QMenu> menu(rig.app.Window().CreateRowMenu(25));
        for (QAction* action : menu->actions()) {
            // The learning entry sits in a submenu of the row menu.
            if (action->menu()) {
                for (QAction* entry : action->menu()->actions()) {
                    if (entry->text().remove(QLatin1Char('&')) == QStringLiteral("Als erwünscht lernen"))
                        entry->trigger();
                }
            }
        }
        // Marks the first spam copies, messages 5 to 14.
        for (int position = 5; position <= 14; ++position)
            table.SetMarked(position, true);
        rig.answers.push_back(MessageAnswer::Yes);
        rig.Button(1)->click();
        // 34 messages less 10 deleted leaves 24 rows.
        QTRY_VERIFY_WITH_TIMEOUT(rig.RereadComplete(24), 20000);
        // Ten messages are learned one way and ten the other.
        QCOMPARE(rig.app.Filter().LearnedMessages(), (TokenCounts {10, 10}));
        for (int position = 5; position <= 14; ++position) { // the copies
            const int score = table.SubItem(position, MessageTable::SpamColumn).toInt();
            QVERIFY2(score >= 90, qPrintable(QString::number(score)));
        }
        // After the reread the wanted mail stands at rows 15 to 24 and must have a low score that
        // is not empty.
        for (int position = 15; position <= 24; ++position) {
            const int score = table.SubItem(position, MessageTable::SpamColumn).toInt();
            QVERIFY2(score <= 10 && !table.SubItem(position, MessageTable::SpamColumn).isEmpty(),
                     qPrintable(QString::number(score)));
        }
        // The provider verdict of row 1 survives the reread.
        QCOMPARE(table.SubItem(1, MessageTable::ProviderColumn), QStringLiteral("Spam"));
        QVERIFY2(rig.MessageTexts() == QStringList {QStringLiteral("Alle markierten Nachrichten löschen?")},
                 qPrintable(rig.MessageTexts().join(QLatin1Char('|'))));
    }
};

QTEST_MAIN(DovecotTest)
#include "tst_dovecot.moc"
