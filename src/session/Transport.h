#pragma once

#include <QByteArray>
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
        Other,
    };
    Q_ENUM(Failure)

    using QObject::QObject;

    // Starts connecting and returns at once; the greeting arrives as data.
    virtual void ConnectToHost(const QString& host, quint16 port) = 0;
    virtual void Send(const QByteArray& bytes) = 0;
    // Ends any connection; harmless when none is open. Reports nothing.
    virtual void Close() = 0;
    virtual bool IsConnected() const = 0;

signals:
    void DataArrived(const QByteArray& bytes);
    // At most once per connection; `detail` is the socket's own description.
    void Failed(Transport::Failure failure, const QString& detail);
};
