#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

// The one connection to the POP3 server, reduced to what the session engine
// needs. Production uses a TCP socket; tests feed server text in memory.
class Transport : public QObject
{
    Q_OBJECT

public:
    enum class Failure {
        HostNotFound,
        ConnectionRefused,
        ClosedByServer,
        TlsFailed,
        Other,
    };
    Q_ENUM(Failure)

    using QObject::QObject;

    // Starts connecting and returns at once; the greeting arrives as data.
    // `encrypted`: TLS from the first byte (Encrypted is reported first).
    virtual void ConnectToHost(const QString& host, quint16 port, bool encrypted) = 0;
    // Starts TLS on the open connection (after STLS); reports Encrypted,
    // CertificateRejected or a failure.
    virtual void StartEncryption() = 0;
    // For the next connection: accept exactly this certificate (SHA-256,
    // lower-case hex) and no other; empty for the usual check against the
    // system's trusted certificates and the host name.
    virtual void SetPinnedCertificate(const QByteArray& sha256Hex) = 0;
    virtual void Send(const QByteArray& bytes) = 0;
    // Ends any connection; harmless when none is open. Reports nothing.
    virtual void Close() = 0;
    virtual bool IsConnected() const = 0;
    // The address the current or last connection reached, whatever name was
    // asked for; null until a connection is made.
    virtual QHostAddress PeerAddress() const = 0;

signals:
    void DataArrived(const QByteArray& bytes);
    // At most once per connection; `detail` is the socket's own description.
    void Failed(Transport::Failure failure, const QString& detail);
    // The TLS handshake is done; `description` names protocol and cipher.
    void Encrypted(const QString& description);
    // The server's certificate failed the check; the connection is closed.
    void CertificateRejected(const QString& reasons, const QByteArray& sha256Hex);
};
