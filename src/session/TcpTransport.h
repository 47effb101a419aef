#pragma once

#include "session/Transport.h"

#include <QPointer>

class QTcpSocket;

// Transport over a QTcpSocket. Every connection gets a fresh socket, so a
// close or error of an old connection can never reach a newer session (the
// reply to QUIT starts the next session from inside the socket's own event).
class TcpTransport : public Transport
{
    Q_OBJECT

public:
    using Transport::Transport;
    ~TcpTransport() override;

    void ConnectToHost(const QString& host, quint16 port) override;
    void Send(const QByteArray& bytes) override;
    void Close() override;
    bool IsConnected() const override;

private:
    void ReportFailure(Transport::Failure failure, const QString& detail);

    QPointer<QTcpSocket> socket_;
};
