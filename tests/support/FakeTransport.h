#pragma once

#include "SentLines.h"
#include "session/Transport.h"

#include <QStringList>

// In-memory transport: the test feeds server text and reads what was sent.
class FakeTransport : public Transport
{
    Q_OBJECT

public:
    using Transport::Transport;

    void ConnectToHost(const QString& host, quint16 port, bool encrypted) override
    {
        connects.append(host + QLatin1Char(':') + QString::number(port) + (encrypted ? QStringLiteral(" tls") : QString()));
        connected = true;
    }
    void StartEncryption() override { ++encryptionStarts; }
    void SetPinnedCertificate(const QByteArray& sha256Hex) override { pinned = sha256Hex; }
    void Send(const QByteArray& bytes) override
    {
        ++writes;
        RecordSentLines(sent, bytes);
    }
    void Close() override
    {
        connected = false;
        ++closes;
    }
    bool IsConnected() const override { return connected; }
    QHostAddress PeerAddress() const override { return peer; }

    // Like a real socket, a closed connection delivers nothing more.
    void Feed(const QByteArray& bytes)
    {
        if (connected)
            emit DataArrived(bytes);
    }
    void Fail(Transport::Failure failure)
    {
        connected = false;
        emit Failed(failure, QStringLiteral("test failure"));
    }

    void FinishHandshake() { emit Encrypted(QStringLiteral("TLSv1.3, TEST")); }

    QStringList connects;
    QByteArray pinned;
    int encryptionStarts = 0;
    QStringList sent;
    int writes = 0;
    int closes = 0;
    bool connected = false;
    QHostAddress peer; // the address the test lets the connection reach
};
