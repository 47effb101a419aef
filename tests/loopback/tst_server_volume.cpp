// A server that answers every TOP with 4 MB of text that does not compress,
// message after message: the whole program (main window, table, protocol
// log) stops the listing at its memory bound with a message, keeps the rows
// it has, and deletes nothing.
// The peak memory is measured here, in the test's own process.
#include "WindowRig.h"
#include "session/TcpTransport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

constexpr int Messages = 240;

// Peak resident memory of this process since the last reset, in MB.
long PeakResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const auto match = QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+)")).match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() / 1024 : -1;
}

void ResetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Plain POP3, lock-step: logon, then LIST n and TOP n 25 for 240 messages,
// each TOP answered with just under 4 MB of header lines.
class FloodingServer : public QObject
{
public:
    FloodingServer()
    {
        // Random characters: the table keeps replies compressed, and text
        // that repeats itself would cost it next to nothing.
        QRandomGenerator random(1);
        topReply_ = "+OK\r\nFrom: flut@example.org\r\nSubject: Viel\r\n";
        while (topReply_.size() + 1000 + 3 < 4 * 1024 * 1024 - 1024) {
            QByteArray line = "X-Fill: " + QByteArray(990, Qt::Uninitialized) + "\r\n";
            for (qsizetype i = 8; i < 998; ++i)
                line[i] = char(random.bounded(0x21, 0x7F));
            topReply_ += line;
        }
        topReply_ += ".\r\n";
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            socket_ = server_.nextPendingConnection();
            socket_->write("+OK flood\r\n");
            connect(socket_, &QTcpSocket::readyRead, this, [this] { Answer(); });
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }
    quint16 Port() const { return server_.serverPort(); }
    QList<QByteArray> received;

private:
    void Answer()
    {
        input_ += socket_->readAll();
        for (qsizetype end = input_.indexOf("\r\n"); end >= 0; end = input_.indexOf("\r\n")) {
            const QByteArray command = input_.left(end);
            input_.remove(0, end + 2);
            received.append(command);
            const QList<QByteArray> words = command.split(' ');
            const int n = words.value(1).toInt();
            if (words.first() == "LIST")
                socket_->write(n <= Messages ? "+OK " + QByteArray::number(n) + " 4190000\r\n" : "-ERR no such message\r\n");
            else if (words.first() == "UIDL")
                socket_->write("+OK\r\n.\r\n");
            else if (words.first() == "TOP")
                socket_->write(topReply_);
            else
                socket_->write("+OK\r\n");
        }
    }

    QTcpServer server_;
    QTcpSocket* socket_ = nullptr;
    QByteArray input_;
    QByteArray topReply_;
};

} // namespace

class ServerVolumeTest : public QObject
{
    Q_OBJECT

private slots:
    void floodStopsAtTheMemoryBound()
    {
        FloodingServer server;
        WindowRig rig(std::make_unique<TcpTransport>());
        ResetPeakResident();
        rig.Start(QStringLiteral("127.0.0.1"), server.Port(), QStringLiteral("anna"), QStringLiteral("geheim"));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.messages.isEmpty(), 300000);
        const long peak = PeakResidentMegabytes();
        qInfo("peak resident memory: %ld MB", peak);

        const int rows = rig.app.Table().NumberOfRows();
        QCOMPARE(rig.MessageTexts(),
                 QStringList {QStringLiteral("Der POP3-Server „127.0.0.1“ hat mehr Daten geschickt, als Mailvane im "
                                             "Speicher halten kann (über 448 MB). Das Einlesen wurde daher nach %1 "
                                             "Nachrichten beendet; sie bleiben in der Liste. Die Verbindung wurde "
                                             "ohne QUIT beendet, es wurde nichts gelöscht.")
                                  .arg(rows)});
        QVERIFY(peak > 0 && peak < 1024);
        QVERIFY2(rows > 100 && rows < Messages, qPrintable(QString::number(rows)));
        // The rows so far are whole and can be looked at.
        QCOMPARE(rig.app.Table().SubItem(rows, MessageTable::SubjectColumn), QStringLiteral("Viel"));
        QVERIFY(rig.app.Table().StoredText(1).endsWith(QStringLiteral("\r\n.\r\n")));
        QVERIFY(rig.Button(0)->isEnabled());
        for (const QByteArray& command : server.received)
            QVERIFY(!command.startsWith("DELE") && !command.startsWith("QUIT"));
    }
};

QTEST_MAIN(ServerVolumeTest)
#include "tst_server_volume.moc"
