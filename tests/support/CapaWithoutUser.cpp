#include "CapaWithoutUser.h"

#include "TestPorts.h"

#include <QTcpSocket>

CapaWithoutUser::CapaWithoutUser(quint16 serverPort, QObject* parent)
    : QObject(parent)
    , serverPort_(serverPort)
{
    connect(&server_, &QTcpServer::newConnection, this, &CapaWithoutUser::OnConnection);
}

bool CapaWithoutUser::Listen()
{
    return server_.listen(QHostAddress::LocalHost, FreeProgramPort());
}

void CapaWithoutUser::OnConnection()
{
    while (QTcpSocket* client = server_.nextPendingConnection()) {
        // Parented to the client, so the client's deleteLater below frees it too.
        auto* upstream = new QTcpSocket(client);
        connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] { upstream->write(client->readAll()); });
        // Whole lines from the server; the one that offers USER is left out.
        connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] {
            // A line that has not ended yet stays buffered until the rest arrives, so the filter
            // never sees half a line.
            while (upstream->canReadLine()) {
                const QByteArray line = upstream->readLine();
                // Trimmed and caseless, so "USER\r\n" and "user\n" are both dropped.
                if (line.trimmed().compare("USER", Qt::CaseInsensitive) != 0)
                    client->write(line);
            }
        });
        connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
        connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        upstream->connectToHost(QHostAddress::LocalHost, serverPort_);
    }
}
