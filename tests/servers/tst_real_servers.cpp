// The real program against real POP3 servers on loopback: the tests that
// matter run against each server of the tests (Pop3ServerNames), one row each.
#include "CapaWithoutUser.h"
#include "DovecotFixture.h"
#include "MailutilsFixture.h"
#include "MaildirFiles.h"
#include "Pop3ServerFixture.h"
#include "RecordingTcpTransport.h"
#include "TableTexts.h"
#include "WhenDialogOpens.h"
#include "WindowRig.h"
#include "ui/LoginForm.h"
#include "ui/WidgetMessageBox.h"
#include "ui/LogView.h"
#include "messages/MessageTable.h"
#include "ui/MailvaneApp.h"
#include "settings/SenderListSettings.h"

#include <QMenu>
#include <QScopeGuard>

#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

namespace {

QByteArray Exchange(QTcpSocket& socket, const QByteArray& command)
{
    if (!command.isEmpty())
        socket.write(command + "\r\n");
    socket.waitForReadyRead(5000);
    QByteArray reply = socket.readAll();
    // A multi-line reply may come in pieces.
    while (reply.startsWith("+OK") && (command == "CAPA" || command == "UIDL") && !reply.endsWith("\r\n.\r\n")
           && socket.waitForReadyRead(5000))
        reply += socket.readAll();
    return reply;
}

// A second, plain client logged on to the fixture's mailbox.
bool LogOnOtherClient(QTcpSocket& socket, const Pop3ServerFixture& server)
{
    socket.connectToHost(QHostAddress::LocalHost, server.Port());
    return socket.waitForConnected(5000) && Exchange(socket, {}).startsWith("+OK")
        && Exchange(socket, "USER " + server.User().toUtf8()).startsWith("+OK")
        && Exchange(socket, "PASS " + server.Password().toUtf8()).startsWith("+OK");
}

// A session of another mail client that asks for the unique ids and ends
// with QUIT, as happens before a mailbox is ever listed here. Some servers
// store the ids they computed only then, and name other ids in every
// session until they have.
bool VisitWithOtherClient(const Pop3ServerFixture& server)
{
    QTcpSocket other;
    return LogOnOtherClient(other, server) && Exchange(other, "UIDL").endsWith("\r\n.\r\n")
        && Exchange(other, "QUIT").startsWith("+OK");
}

bool OffersPipelining(const Pop3ServerFixture& server)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.Port());
    return socket.waitForConnected(5000) && Exchange(socket, {}).startsWith("+OK")
        && Exchange(socket, "CAPA").contains("\r\nPIPELINING\r\n");
}

const QString Complete = QStringLiteral(" Konto komplett eingelesen");

struct ServerRig : WindowRig {
    ServerRig()
        : WindowRig(std::make_unique<RecordingTcpTransport>())
    {
    }
    const QStringList& Sent() { return static_cast<RecordingTcpTransport&>(app.Connection()).sent; }
    // "Keine" asks no CAPA: lock-step. "Automatisch" learns of PIPELINING.
    void Start(const Pop3ServerFixture& server, ConnectionSecurity security = ConnectionSecurity::None,
               const QString& password = {})
    {
        WindowRig::Start(QStringLiteral("127.0.0.1"), server.Port(), server.User(),
                         password.isEmpty() ? server.Password() : password, security);
    }
    QString LogText() { return app.Window().findChild<LogView*>(QStringLiteral("T"))->Store().Text(); }
    bool RereadComplete(int rows) { return Status() == Complete && app.Table().NumberOfRows() == rows; }
};
// The tests written for one server alone.
using DovecotRig = ServerRig;

void AddServerRows()
{
    QTest::addColumn<QString>("server");
    for (const QString& name : Pop3ServerNames())
        QTest::newRow(qPrintable(name)) << name;
}

} // namespace

class RealServersTest : public QObject
{
    Q_OBJECT

private slots:
    // The same mailbox listed lock-step ("Keine", no CAPA) and with
    // "Automatisch", pipelined where the server offers it: the same rows,
    // cell for cell, as the test reads the messages; then a deletion
    // removes exactly the marked messages from the maildir.
    void listsLockStepAndPipelined_data() { AddServerRows(); }
    void listsLockStepAndPipelined()
    {
        const auto messages = GenerateMessages(40);
        QFETCH(QString, server);
        const auto pop3 = MakePop3Server(server);
        if (!pop3->WhyUnavailable().isEmpty())
            QSKIP(qPrintable(pop3->WhyUnavailable()));
        QVERIFY2(pop3->Start(messages), qPrintable(pop3->ErrorText()));
        QVERIFY(VisitWithOtherClient(*pop3));
        const QHash<int, qint64> sizes = pop3->StoredSizes();
        QCOMPARE(sizes.size(), 40);
        const bool offered = OffersPipelining(*pop3);

        QList<QList<QStringList>> tables;
        for (const ConnectionSecurity security : {ConnectionSecurity::None, ConnectionSecurity::Automatic}) {
            ServerRig rig;
            rig.Start(*pop3, security);
            QTRY_VERIFY_WITH_TIMEOUT(rig.Status() == Complete || !rig.messages.isEmpty(), 30000);
            QCOMPARE(rig.MessageTexts(), QStringList());
            const bool pipelined = security == ConnectionSecurity::Automatic && offered;
            QCOMPARE(rig.app.Session().Pipelining(), pipelined);
            QCOMPARE(rig.Sent().contains(QStringLiteral("LIST\r\n")), pipelined);
            QCOMPARE(rig.Sent().contains(QStringLiteral("LIST 1\r\n")), !pipelined);

            const MessageTable& table = rig.app.Table();
            QCOMPARE(table.NumberOfRows(), 40);
            QList<QStringList> rows;
            for (const GeneratedMessage& message : messages) {
                const int row = message.sequence;
                QCOMPARE(table.RowText(row), QString::number(row));
                QCOMPARE(table.SubItem(row, MessageTable::SizeColumn), QString::number(sizes.value(row)));
                QCOMPARE(table.SubItem(row, MessageTable::FromColumn), message.from);
                QCOMPARE(table.SubItem(row, MessageTable::ToColumn), message.to);
                QCOMPARE(table.SubItem(row, MessageTable::SubjectColumn), message.subject);
                QCOMPARE(table.SubItem(row, MessageTable::DateColumn), message.date);
                QVERIFY(table.StoredText(row).endsWith(QStringLiteral("\r\n.\r\n")));
                rows.append(RowCells(table, row) << table.StoredText(row));
            }
            tables.append(rows);
            QCOMPARE(rig.ListCaption(), QStringLiteral("Nachrichtenübersicht (40)"));
            QVERIFY(rig.Button(1)->isEnabled());
            QVERIFY(!rig.Button(0)->isEnabled());
            QVERIFY(rig.app.Connection().IsConnected());
            QCOMPARE(rig.app.Session().SessionStep(), 1003);
            if (security == ConnectionSecurity::None)
                continue; // the program ends without deleting

            const QList<int> toDelete = {3, 17, 40};
            MessageTable& marking = rig.app.Table();
            for (int position = 1; position <= marking.NumberOfRows(); ++position)
                marking.SetMarked(position, toDelete.contains(marking.RowText(position).toInt()));
            rig.answers.push_back(MessageAnswer::Yes);
            rig.Button(1)->click();
            QTRY_VERIFY_WITH_TIMEOUT(rig.RereadComplete(37), 20000);
            QCOMPARE(rig.MessageTexts(), QStringList {QStringLiteral("Alle markierten Nachrichten löschen?")});
            QCOMPARE(rig.Sent().count(QStringLiteral("NOOP\r\n")), pipelined ? 2 : 41); // pipelined: first and after the last DELE
            QList<int> expected;
            for (int sequence = 1; sequence <= 40; ++sequence) {
                if (!toDelete.contains(sequence))
                    expected.append(sequence);
            }
            QCOMPARE(pop3->RemainingSequences(), expected);
        }
        QCOMPARE(tables.at(1), tables.at(0));
    }

    void deletesExactlyTheMarkedMessages_data() { AddServerRows(); }
    void deletesExactlyTheMarkedMessages()
    {
        QFETCH(QString, server);
        const auto pop3 = MakePop3Server(server);
        if (!pop3->WhyUnavailable().isEmpty())
            QSKIP(qPrintable(pop3->WhyUnavailable()));
        QVERIFY2(pop3->Start(GenerateMessages(10)), qPrintable(pop3->ErrorText()));
        ServerRig rig;
        rig.Start(*pop3);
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
        QCOMPARE(marked.size(), 3);

        rig.answers.push_back(MessageAnswer::Yes);
        rig.Button(1)->click();
        QTRY_VERIFY_WITH_TIMEOUT(rig.RereadComplete(7), 20000);
        QCOMPARE(rig.MessageTexts(), QStringList {QStringLiteral("Alle markierten Nachrichten löschen?")});

        QList<int> expected;
        for (int sequence = 1; sequence <= 10; ++sequence) {
            if (!marked.contains(sequence))
                expected.append(sequence);
        }
        QCOMPARE(pop3->RemainingSequences(), expected);

        QCOMPARE(rig.Sent().count(QStringLiteral("NOOP\r\n")), 11);
        for (int number : marked)
            QVERIFY(rig.Sent().contains(QStringLiteral("DELE %1\r\n").arg(number)));
        QCOMPARE(rig.Sent().filter(QStringLiteral("DELE ")).size(), 3);
        QVERIFY(rig.Sent().contains(QStringLiteral("QUIT\r\n")));
        QCOMPARE(rig.ListCaption(), QStringLiteral("Nachrichtenübersicht (7)"));
    }

    // The server drops the idle connection and another program deletes two
    // messages, one of them marked here: the deletion logs on anew, finds the
    // marked messages by their unique ids and deletes exactly those left.
    // (By their old numbers it would hit two wrong messages.)
    void deletionAfterTheConnectionWasDropped_data() { AddServerRows(); }
    void deletionAfterTheConnectionWasDropped()
    {
        QFETCH(QString, server);
        const auto pop3 = MakePop3Server(server);
        if (!pop3->WhyUnavailable().isEmpty())
            QSKIP(qPrintable(pop3->WhyUnavailable()));
        QVERIFY2(pop3->Start(GenerateMessages(10)), qPrintable(pop3->ErrorText()));
        QVERIFY(VisitWithOtherClient(*pop3));
        ServerRig rig;
        rig.Start(*pop3);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Status(), Complete, 20000);
        MessageTable& table = rig.app.Table();
        for (int position : {2, 5, 8})
            table.SetMarked(position, true);

        QVERIFY(pop3->EndConnections() > 0);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Status(), QStringLiteral(" Die Verbindung zum Server wurde beendet. Zum Löschen "
                                                               "meldet sich Mailvane neu an."),
                                  10000);
        QVERIFY(rig.messages.isEmpty());
        QVERIFY(rig.Button(1)->isEnabled());
        QCOMPARE(table.NumberOfRows(), 10);

        QTcpSocket other;
        QVERIFY(LogOnOtherClient(other, *pop3));
        QVERIFY(Exchange(other, "DELE 1").startsWith("+OK"));
        QVERIFY(Exchange(other, "DELE 5").startsWith("+OK"));
        QVERIFY(Exchange(other, "QUIT").startsWith("+OK"));
        QTRY_COMPARE(pop3->RemainingSequences(), (QList<int> {2, 3, 4, 6, 7, 8, 9, 10}));

        rig.answers.push_back(MessageAnswer::Yes);
        rig.Button(1)->click();
        QTRY_VERIFY_WITH_TIMEOUT(rig.RereadComplete(6), 20000);
        QCOMPARE(pop3->RemainingSequences(), (QList<int> {3, 4, 6, 7, 9, 10}));
        QTRY_COMPARE(rig.MessageTexts(), (QStringList {QStringLiteral("Alle markierten Nachrichten löschen?"),
                                                   QStringLiteral("Von 3 markierten Nachrichten wurden 2 gelöscht.\n\n"
                                                                  "1 markierte Nachricht war schon nicht mehr auf dem "
                                                                  "Server.")}));
        QVERIFY(rig.Sent().contains(QStringLiteral("DELE 1\r\n")));
        QVERIFY(rig.Sent().contains(QStringLiteral("DELE 6\r\n")));
        QVERIFY(rig.Sent().filter(QRegularExpression(QStringLiteral("^TOP \\d+ 0\r\n$"))).isEmpty()); // by id alone
    }

    // A server that stores the unique ids it computes only when a session
    // ends with QUIT: the connection drops after the listing, another client
    // deletes two messages (one of them marked here) with QUIT a second
    // later, and the server names other ids from then on. The deletion after
    // a new logon finds the marked messages still there by their headers and
    // deletes exactly those.
    void deletionAfterTheServerChangedItsIds()
    {
        MailutilsFixture pop3;
        if (!pop3.WhyUnavailable().isEmpty())
            QSKIP(qPrintable(pop3.WhyUnavailable()));
        QVERIFY2(pop3.Start(GenerateMessages(10)), qPrintable(pop3.ErrorText()));
        ServerRig rig;
        rig.Start(pop3, ConnectionSecurity::Automatic);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Status(), Complete, 20000);
        QVERIFY(rig.app.Session().Pipelining());
        MessageTable& table = rig.app.Table();
        for (int position : {2, 5, 8})
            table.SetMarked(position, true);
        QVERIFY(pop3.EndConnections() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(rig.Status().contains(QStringLiteral("Zum Löschen meldet sich Mailvane neu an")), 10000);

        QTest::qWait(1100); // the ids name the second their session began
        QTcpSocket other;
        QVERIFY(LogOnOtherClient(other, pop3));
        QVERIFY(Exchange(other, "UIDL").endsWith("\r\n.\r\n"));
        QVERIFY(Exchange(other, "DELE 1").startsWith("+OK"));
        QVERIFY(Exchange(other, "DELE 5").startsWith("+OK"));
        QVERIFY(Exchange(other, "QUIT").startsWith("+OK"));
        QTRY_COMPARE(pop3.RemainingSequences(), (QList<int> {2, 3, 4, 6, 7, 8, 9, 10}));

        rig.answers.push_back(MessageAnswer::Yes);
        rig.Button(1)->click();
        QTRY_VERIFY_WITH_TIMEOUT(rig.RereadComplete(6), 20000);
        QCOMPARE(pop3.RemainingSequences(), (QList<int> {3, 4, 6, 7, 9, 10}));
        QTRY_COMPARE(rig.MessageTexts(),
                     (QStringList {QStringLiteral("Alle markierten Nachrichten löschen?"),
                                   QStringLiteral("Von 3 markierten Nachrichten wurden 2 gelöscht: 0 anhand ihrer Kennung "
                                                  "(UIDL), 2 anhand ihrer Kopfzeilen (Message-ID, Absender, Datum und "
                                                  "Betreff gleich).\n\nDer Server hat die Kennungen (UIDL) seiner "
                                                  "Nachrichten seit dem Einlesen geändert.\n\n1 markierte Nachricht "
                                                  "ließ sich weder an ihrer Kennung noch an ihren Kopfzeilen "
                                                  "wiederfinden; sie wurde nicht angetastet.")}));
        QVERIFY(rig.Sent().contains(QStringLiteral("TOP 8 0\r\n")));
        QVERIFY(rig.Sent().contains(QStringLiteral("DELE 1\r\n")));
        QVERIFY(rig.Sent().contains(QStringLiteral("DELE 6\r\n")));
    }

    // The connection drops after the listing with message 3 marked; another
    // program removes message 3 and delivers a newcomer with its Message-ID,
    // sender, date, subject and size (another body of the same length). The
    // server still names the other listed ids, so its ids are stable: the
    // deletion after a new logon leaves the newcomer alone, reads no header,
    // and says the marked message was gone.
    void newcomerWithTheHeaderOfAGoneMessageStays()
    {
        DovecotFixture pop3;
        if (!pop3.WhyUnavailable().isEmpty())
            QSKIP(qPrintable(pop3.WhyUnavailable()));
        const QList<GeneratedMessage> messages = GenerateMessages(10);
        QVERIFY2(pop3.Start(messages), qPrintable(pop3.ErrorText()));
        DovecotRig rig;
        rig.Start(pop3);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Status(), Complete, 20000);
        rig.app.Table().SetMarked(3, true);
        QVERIFY(pop3.EndConnections() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(rig.Status().contains(QStringLiteral("Zum Löschen meldet sich Mailvane neu an")), 10000);

        GeneratedMessage newcomer = messages.at(2);
        newcomer.sequence = 11;
        newcomer.raw.replace("\nX-Mailvane-Seq: 3\n", "\nX-Mailvane-Seq: 11\n");
        const qsizetype body = newcomer.raw.indexOf("\n\n") + 2;
        newcomer.raw.remove(body, 1); // the body one character shorter, as the header grew by one
        QCOMPARE(newcomer.pop3Size(), messages.at(2).pop3Size());
        QVERIFY(RemoveFromMaildir(pop3.MaildirPath(), 3));
        QString error;
        QVERIFY2(WriteMaildir(pop3.MaildirPath(), {newcomer}, error), qPrintable(error));
        QCOMPARE(pop3.RemainingSequences(), (QList<int> {1, 2, 4, 5, 6, 7, 8, 9, 10, 11}));

        rig.answers.push_back(MessageAnswer::Yes);
        rig.Button(1)->click();
        QTRY_VERIFY_WITH_TIMEOUT(rig.RereadComplete(10), 20000);
        QCOMPARE(pop3.RemainingSequences(), (QList<int> {1, 2, 4, 5, 6, 7, 8, 9, 10, 11}));
        QTRY_COMPARE(rig.MessageTexts(), (QStringList {QStringLiteral("Alle markierten Nachrichten löschen?"),
                                                   QStringLiteral("Von 1 markierten Nachrichten wurden 0 gelöscht.\n\n"
                                                                  "1 markierte Nachricht war schon nicht mehr auf dem "
                                                                  "Server.")}));
        QVERIFY(rig.Sent().filter(QStringLiteral("DELE")).isEmpty());
        QVERIFY(rig.Sent().filter(QRegularExpression(QStringLiteral("^TOP \\d+ 0\r\n$"))).isEmpty());
    }

    // A wrong password: the program says so, and the protocol log shows the
    // server's own words for it.
    void refusedPassword_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("words");
        QTest::newRow("Dovecot") << QStringLiteral("Dovecot") << QStringLiteral("-ERR [AUTH] Authentication failed.");
        QTest::newRow("Mailutils") << QStringLiteral("Mailutils") << QStringLiteral("-ERR [AUTH] Bad login");
    }
    void refusedPassword()
    {
        QFETCH(QString, words);
        QFETCH(QString, server);
        const auto pop3 = MakePop3Server(server);
        if (!pop3->WhyUnavailable().isEmpty())
            QSKIP(qPrintable(pop3->WhyUnavailable()));
        QVERIFY2(pop3->Start(GenerateMessages(2)), qPrintable(pop3->ErrorText()));
        ServerRig rig;
        rig.Start(*pop3, ConnectionSecurity::None, QStringLiteral("Falsch456"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.messages.size(), 1, 20000);
        QVERIFY(rig.messages.first().text.startsWith(QStringLiteral("Postfach und/oder Passwort nicht korrekt")));
        QVERIFY2(rig.LogText().contains(words), qPrintable(rig.LogText()));
        QVERIFY(!rig.LogText().contains(QStringLiteral("Falsch456")));
        QCOMPARE(pop3->RemainingSequences(), (QList<int> {1, 2}));
    }

    // A server whose CAPA offers SASL PLAIN but no USER gets the password by
    // AUTH PLAIN; Dovecot checks it.
    void plainWhereUserIsNotOffered()
    {
        DovecotFixture dovecot;
        QVERIFY2(dovecot.Start(GenerateMessages(3)), qPrintable(dovecot.ErrorText()));
        CapaWithoutUser proxy(dovecot.Port());
        QVERIFY(proxy.Listen());
        DovecotRig rig;
        rig.WindowRig::Start(QStringLiteral("127.0.0.1"), proxy.Port(), dovecot.User(), dovecot.Password(),
                             ConnectionSecurity::Automatic);
        QTRY_VERIFY_WITH_TIMEOUT(rig.Status() == Complete || !rig.messages.isEmpty(), 30000);
        QCOMPARE(rig.MessageTexts(), QStringList());
        QVERIFY(rig.RereadComplete(3));
        QVERIFY(rig.Sent().filter(QStringLiteral("USER")).isEmpty());
        QCOMPARE(rig.Sent().filter(QStringLiteral("AUTH PLAIN ")).size(), 1);
        QVERIFY(rig.LogText().contains(QStringLiteral("AUTH PLAIN <hidden>")));
        QVERIFY(!rig.LogText().contains(dovecot.Password()));
    }

    // From logon to deletion with keys alone, as a user without a mouse
    // works: the logon dialog by its access key, the account typed, rows
    // reached with the arrow keys and Home, marked and unmarked with Space
    // and Return, Delete, and the real question answered by its access key.
    // The maildir judges.
    void keyboardAloneFromLogonToDeletion()
    {
        DovecotFixture dovecot;
        QVERIFY2(dovecot.Start(GenerateMessages(6)), qPrintable(dovecot.ErrorText()));
        DovecotRig rig;
        MainWindow& window = rig.app.Window();
        // The question in a real box; any other box is recorded and closed,
        // so that none waits for a key the test does not send.
        window.SetMessageBoxSeam([&rig, &window](const MessageRequest& request) {
            if (request.buttons != MessageButtons::YesNo)
                return rig.Answer(request);
            rig.messages.append(request);
            return WidgetMessageBox(&window)(request);
        });
        rig.app.Trust().AllowClearText(QStringLiteral("127.0.0.1"), dovecot.Port()); // the question has its own tests
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        const auto type = [](QWidget* box, const QString& text) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); // over what the settings filled in
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Return); // on to the next field, then to "OK"
        };
        bool typed = false;
        WhenDialogOpens<LoginForm>([&](LoginForm* form) {
            type(form->focusWidget(), QStringLiteral("127.0.0.1:%1").arg(dovecot.Port()));
            type(form->focusWidget(), dovecot.User());
            type(form->focusWidget(), dovecot.Password());
            typed = form->focusWidget() == form->findChild<QPushButton*>(QStringLiteral("Btn0"));
            QTest::keyClick(form->focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier); // "Bei &POP3-Server anmelden"
        QTRY_VERIFY(typed); // an access key clicks a moment later, as the button shows itself pressed
        QTRY_COMPARE_WITH_TIMEOUT(rig.Status(), Complete, 20000);
        QCOMPARE(rig.MessageTexts(), QStringList());

        // The desktop gives the window back its activation when the dialog closes; offscreen, the test does.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* list = QApplication::focusWidget();
        QCOMPARE(list, rig.List());
        const auto press = [list](std::initializer_list<Qt::Key> keys) {
            for (const Qt::Key key : keys)
                QTest::keyClick(list, key);
        };
        press({Qt::Key_Down, Qt::Key_Down, Qt::Key_Space});   // 3
        press({Qt::Key_Down, Qt::Key_Right, Qt::Key_Return}); // 4, from its sender's cell
        press({Qt::Key_Home, Qt::Key_Space});                  // 1
        press({Qt::Key_Down, Qt::Key_Space, Qt::Key_Space});   // 2, and unmarked again
        QCOMPARE(MarkedPositions(rig.app.Table()), (QList<int> {1, 3, 4}));

        WhenDialogOpens<QMessageBox>([](QMessageBox* box) {
            QVERIFY(QTest::qWaitForWindowActive(box));
            QTest::keyClick(box, Qt::Key_J, Qt::AltModifier); // "&Ja"
        });
        press({Qt::Key_Delete});
        QTRY_VERIFY_WITH_TIMEOUT(rig.RereadComplete(3), 20000);
        QCOMPARE(rig.MessageTexts(), QStringList {QStringLiteral("Alle markierten Nachrichten löschen?")});
        QCOMPARE(dovecot.RemainingSequences(), (QList<int> {2, 5, 6}));
    }

    // Subjects in encoded words of several charsets are shown decoded, and
    // "Erhalten" sorts by the moment: zones, the same minute in two zones,
    // an obsolete zone name and a date that cannot be read.
    void decodedSubjectsAndDatesInTimeOrder()
    {
        struct Mail {
            const char* subject;
            QString shown;
            const char* date;
        };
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
        QCOMPARE(table.SubItem(5, MessageTable::DateColumn), QStringLiteral("irgendwann")); // shown as sent

        // In UTC: 5 cannot be read, 4 Friday 13:00, 3 Monday 07:30 (Sunday in its own zone), 1 Monday
        // 09:00, 6 Monday 09:30, 2 Monday 10:00 (10:00 like 1, in another zone).
        emit rig.List()->header()->sectionClicked(4);
        if (!table.SortAscending())
            emit rig.List()->header()->sectionClicked(4);
        QCOMPARE(RowTexts(table), QString("5 4 3 1 6 2").split(' '));
        emit rig.List()->header()->sectionClicked(4);
        QCOMPARE(RowTexts(table), QString("2 6 1 3 4 5").split(' '));
        QVERIFY(rig.messages.isEmpty());
    }

    // A sender put on the block list in one program run has its mail marked
    // after the listing of the next run; deleting removes exactly that mail.

    // A sender put on the block list in one program run has its mail marked
    // after the listing of the next run; deleting removes exactly that mail.
    void blockListMarksInTheNextRun()
    {
        DovecotFixture dovecot;
        QVERIFY2(dovecot.Start(GenerateMessages(12)), qPrintable(dovecot.ErrorText()));
        {
            DovecotRig first;
            QVERIFY(SenderListSettings(first.app.Settings()).Save({}));
            first.Start(dovecot);
            QTRY_COMPARE_WITH_TIMEOUT(first.Status(), Complete, 20000);
            QCOMPARE(first.app.Table().SubItem(2, MessageTable::FromColumn), QStringLiteral("news@example.com"));
            std::unique_ptr<QMenu> menu(first.app.Window().CreateRowMenu(2));
            for (QAction* action : menu->actions()) {
                if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Absender auf die Sperrliste setzen"))
                    action->trigger();
            }
            QVERIFY(first.app.Table().IsMarked(8));
            first.app.Session().CloseConnection(); // the program ends without deleting
        }
        DovecotRig second;
        // The other tests of this program share the settings store.
        const auto forget = qScopeGuard([&second] { SenderListSettings(second.app.Settings()).Save({}); });
        second.Start(dovecot);
        QTRY_COMPARE_WITH_TIMEOUT(second.Status(),
                                  QStringLiteral(" Konto komplett eingelesen; 2 Nachrichten nach der Sperrliste markiert"),
                                  20000);
        MessageTable& table = second.app.Table();
        QCOMPARE(MarkedPositions(table), (QList<int> {2, 8}));
        second.answers.push_back(MessageAnswer::Yes);
        second.Button(1)->click();
        QTRY_VERIFY_WITH_TIMEOUT(table.NumberOfRows() == 10 && second.Status().startsWith(Complete), 20000);
        QCOMPARE(dovecot.RemainingSequences(), (QList<int> {1, 3, 4, 5, 6, 7, 9, 10, 11, 12}));
    }

    // The server drops the idle connection and another program deletes two
    // messages, one of them marked here: the deletion logs on anew, finds the
    // marked messages by their unique ids and deletes exactly those left.
    // (By their old numbers it would hit two wrong messages.)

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

        dovecot.Stop();
        rig.answers.push_back(MessageAnswer::Yes);
        rig.Button(1)->click();
        QTRY_COMPARE_WITH_TIMEOUT(rig.messages.size(), 2, 10000); // the question, then the refused connection
        QVERIFY(rig.messages.last().text.contains(QStringLiteral("abgelehnt")));
        QVERIFY(rig.Button(1)->isEnabled());
        QVERIFY2(dovecot.Restart(), qPrintable(dovecot.ErrorText()));

        WhenDialogOpens<LoginForm>([](LoginForm* form) {
            form->findChild<QLineEdit*>(QStringLiteral("ServerNameTB"))->setText(QStringLiteral("other.invalid"));
            form->findChild<QLineEdit*>(QStringLiteral("PasswortTB"))->setText(QStringLiteral("Geheim\r\nDELE 1"));
            form->findChild<QPushButton*>(QStringLiteral("Btn0"))->click();
        });
        rig.Button(0)->click();
        QTRY_COMPARE(rig.messages.size(), 3);
        QVERIFY(rig.messages.last().text.startsWith(QStringLiteral("Postfachname und Passwort dürfen keinen Zeilenumbruch")));
        QCOMPARE(rig.app.Table().NumberOfRows(), 4);
        QVERIFY(rig.app.Table().IsMarked(3));
        QVERIFY(rig.Button(1)->isEnabled());

        rig.answers.push_back(MessageAnswer::Yes);
        rig.Button(1)->click();
        QTRY_VERIFY_WITH_TIMEOUT(rig.RereadComplete(3), 20000);
        QCOMPARE(dovecot.RemainingSequences(), (QList<int> {1, 2, 4}));
        QVERIFY(!rig.LogText().contains(QStringLiteral("other.invalid")));
    }

    // The same mailbox listed and cleaned up lock-step and pipelined: the
    // same rows, cell for cell, and the same messages left in the maildir.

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
        QTRY_VERIFY_WITH_TIMEOUT(rig.RereadComplete(0), 20000);
        QCOMPARE(dovecot.RemainingSequences(), QList<int>());
        QCOMPARE(rig.ListCaption(), QStringLiteral("Nachrichtenübersicht (0)")); // the rows shown
        QCOMPARE(rig.messages.size(), 1);
    }

    // Verdicts inside the provider's zone show in "Anbieter:", forged copies
    // below it do not. Wanted mail learned from the row menu and spam learned
    // from a deletion run: the copies of the spam left in the mailbox score
    // high when it is read anew, the wanted mail low.
    void providerVerdictsAndLearningFromADeletion()
    {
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
        add(lmtp + "X-Spam-Flag: YES\nX-Spam-Status: Yes, score=9.1 required=5.0\n" + handOver, "a@verdict.example",
            "Eins", "Text");
        add(lmtp + handOver + "X-Spam-Flag: YES\nAuthentication-Results: mx01.mail.provider.de; dmarc=fail\n",
            "b@forged.example", "Zwei", "Text");
        add(lmtp + "Authentication-Results: mx01.mail.provider.de; dkim=none; dmarc=fail header.from=bank.example\n"
                + handOver,
            "c@bank.example", "Drei", "Text");
        add(lmtp + "X-Spamd-Result: default: False [-2.16 / 15.00]\n" + handOver + "X-Spam: Yes\n",
            "d@clean.example", "Vier", "Text");
        // Spam twice (the first of each to delete, the second left as the
        // copy sent again) and wanted mail, with words of their own.
        const QList<QByteArray> spamWords = {"casino", "jackpot", "gewinn", "bonus", "gratis", "millionen"};
        const QList<QByteArray> wantedWords = {"protokoll", "termin", "projekt", "bericht", "agenda", "budget"};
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
        QVERIFY(rig.app.Filter().Reset()); // the other tests of this program share the database
        QVERIFY(SenderListSettings(rig.app.Settings()).Save({}));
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
        QCOMPARE(shown, (QStringList {"Spam", "", "DMARC fehlgeschlagen", ""}));
        for (int position = 5; position <= table.NumberOfRows(); ++position)
            QCOMPARE(table.SubItem(position, MessageTable::SpamColumn), QString()); // nothing learned yet

        QList<int> wanted;
        for (int position = 25; position <= 34; ++position)
            wanted << position;
        rig.SelectRows(wanted);
        std::unique_ptr<QMenu> menu(rig.app.Window().CreateRowMenu(25));
        for (QAction* action : menu->actions()) {
            if (action->menu()) {
                for (QAction* entry : action->menu()->actions()) {
                    if (entry->text().remove(QLatin1Char('&')) == QStringLiteral("Als erwünscht lernen"))
                        entry->trigger();
                }
            }
        }
        for (int position = 5; position <= 14; ++position)
            table.SetMarked(position, true);
        rig.answers.push_back(MessageAnswer::Yes);
        rig.Button(1)->click();
        QTRY_VERIFY_WITH_TIMEOUT(rig.RereadComplete(24), 20000);
        QCOMPARE(rig.app.Filter().LearnedMessages(), (TokenCounts {10, 10}));
        for (int position = 5; position <= 14; ++position) { // the copies
            const int score = table.SubItem(position, MessageTable::SpamColumn).toInt();
            QVERIFY2(score >= 90, qPrintable(QString::number(score)));
        }
        for (int position = 15; position <= 24; ++position) {
            const int score = table.SubItem(position, MessageTable::SpamColumn).toInt();
            QVERIFY2(score <= 10 && !table.SubItem(position, MessageTable::SpamColumn).isEmpty(),
                     qPrintable(QString::number(score)));
        }
        QCOMPARE(table.SubItem(1, MessageTable::ProviderColumn), QStringLiteral("Spam"));
        QVERIFY2(rig.MessageTexts() == QStringList {QStringLiteral("Alle markierten Nachrichten löschen?")},
                 qPrintable(rig.MessageTexts().join(QLatin1Char('|'))));
    }
};

QTEST_MAIN(RealServersTest)
#include "tst_real_servers.moc"
