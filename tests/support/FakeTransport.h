#pragma once

#include "session/Transport.h"

#include <QStringList>

// In-memory transport: the test feeds server text and reads what was sent.
class FakeTransport : public Transport
{
    Q_OBJECT

public:
    using Transport::Transport;

    void ConnectToHost(const QString& host, quint16 port) override
    {
        connects.append(host + QLatin1Char(':') + QString::number(port));
        connected = true;
    }
    void Send(const QByteArray& bytes) override { sent.append(QString::fromUtf8(bytes)); }
    void Close() override
    {
        connected = false;
        ++closes;
    }
    bool IsConnected() const override { return connected; }

    void Feed(const QByteArray& bytes) { emit DataArrived(bytes); }
    void Fail(Transport::Failure failure)
    {
        connected = false;
        emit Failed(failure, QStringLiteral("test failure"));
    }

    QStringList connects;
    QStringList sent;
    int closes = 0;
    bool connected = false;
};
