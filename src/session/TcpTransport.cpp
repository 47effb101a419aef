#include "TcpTransport.h"

#include <QTcpSocket>

TcpTransport::~TcpTransport()
{
    Close();
}

void TcpTransport::ConnectToHost(const QString& host, quint16 port)
{
    Close();
    auto* socket = new QTcpSocket(this);
    socket_ = socket;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        emit DataArrived(socket->readAll());
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        if (socket != socket_)
            return;
        switch (error) {
        case QAbstractSocket::HostNotFoundError:
            ReportFailure(Failure::HostNotFound, socket->errorString());
            break;
        case QAbstractSocket::ConnectionRefusedError:
            ReportFailure(Failure::ConnectionRefused, socket->errorString());
            break;
        case QAbstractSocket::RemoteHostClosedError:
            ReportFailure(Failure::ClosedByServer, socket->errorString());
            break;
        case QAbstractSocket::SocketTimeoutError:
            break; // silence is the watchdog's business
        default:
            ReportFailure(Failure::Other, socket->errorString());
            break;
        }
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (socket == socket_)
            ReportFailure(Failure::ClosedByServer, socket->errorString());
    });
    socket->connectToHost(host, port);
}

void TcpTransport::Send(const QByteArray& bytes)
{
    if (!socket_)
        return;
    socket_->write(bytes);
    // Out at once rather than on the next turn of the event loop: the server
    // can only answer what it has received.
    socket_->flush();
}

void TcpTransport::Close()
{
    if (!socket_)
        return;
    QTcpSocket* socket = socket_;
    socket_ = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

bool TcpTransport::IsConnected() const
{
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

void TcpTransport::ReportFailure(Transport::Failure failure, const QString& detail)
{
    // One report per connection: the socket is dropped before anyone hears of it.
    Close();
    emit Failed(failure, detail);
}
