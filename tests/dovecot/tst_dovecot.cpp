// The real program against a real Dovecot on loopback.
#include "DovecotFixture.h"
#include "messages/MessageTable.h"
#include "session/TcpTransport.h"
#include "ui/MailvaneApp.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>

namespace {

QByteArray Exchange(QTcpSocket& socket, const QByteArray& command)
{
    if (!command.isEmpty())
        socket.write(command + "\r\n");
    socket.waitForReadyRead(5000);
    return socket.readAll();
}

} // namespace

class DovecotTest : public QObject
{
    Q_OBJECT

private slots:
    void fixtureAnswersLogonAndList()
    {
        DovecotFixture dovecot;
        const auto messages = GenerateMessages(3);
        QVERIFY2(dovecot.Start(messages), qPrintable(dovecot.ErrorText()));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, dovecot.Port());
        QVERIFY(socket.waitForConnected(5000));
        QVERIFY(Exchange(socket, {}).startsWith("+OK"));
        QVERIFY(Exchange(socket, "USER " + dovecot.User().toUtf8()).startsWith("+OK"));
        QVERIFY(Exchange(socket, "PASS " + dovecot.Password().toUtf8()).startsWith("+OK"));
        QCOMPARE(Exchange(socket, "LIST 1"), "+OK 1 " + QByteArray::number(messages.first().pop3Size()) + "\r\n");
        QVERIFY(Exchange(socket, "QUIT").startsWith("+OK"));
        QCOMPARE(dovecot.RemainingSequences(), (QList<int> {1, 2, 3}));
    }

    void programListsTheWholeMailbox()
    {
        DovecotFixture dovecot;
        const auto messages = GenerateMessages(30);
        QVERIFY2(dovecot.Start(messages), qPrintable(dovecot.ErrorText()));

        MailvaneApp app(std::make_unique<TcpTransport>());
        QStringList boxes;
        app.Window().SetMessageBoxSeam([&boxes](const MessageRequest& request) {
            boxes.append(request.text);
            return MessageAnswer::Ok;
        });
        app.Window().show();
        app.Session().Account() = {QStringLiteral("127.0.0.1"), dovecot.Port(), dovecot.User(), dovecot.Password()};
        app.Session().StartSession();

        auto* status = app.Window().findChild<QLabel*>(QStringLiteral("StatusPanel"));
        QVERIFY(status);
        QTRY_VERIFY_WITH_TIMEOUT(status->text() == QStringLiteral(" Konto komplett eingelesen") || !boxes.isEmpty(),
                                 30000);
        QCOMPARE(boxes, QStringList());

        const MessageTable& table = app.Table();
        QCOMPARE(table.NumberOfRows(), 30);
        for (const GeneratedMessage& message : messages) {
            const int row = message.sequence;
            QCOMPARE(table.RowText(row), QString::number(row));
            QCOMPARE(table.SubItem(row, MessageTable::SizeColumn), QString::number(message.pop3Size()));
            QCOMPARE(table.SubItem(row, MessageTable::FromColumn), message.from);
            QCOMPARE(table.SubItem(row, MessageTable::ToColumn), message.to);
            QCOMPARE(table.SubItem(row, MessageTable::SubjectColumn), message.subject);
            QCOMPARE(table.SubItem(row, MessageTable::DateColumn), message.date);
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
};

QTEST_MAIN(DovecotTest)
#include "tst_dovecot.moc"
