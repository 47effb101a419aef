#pragma once

#include "session/Transport.h"

#include <QPointer>

class QSslSocket;
class QSslError;
template <typename T> class QList;

// Transport over a TCP socket, with TLS from the start or after STLS. Every connection gets a fresh socket, so a
// close or error of an old connection can never reach a newer session (the
// reply to QUIT starts the next session from inside the socket's own event).
class TcpTransport : public Transport
{
    Q_OBJECT

public:
    using Transport::Transport;
    ~TcpTransport() override;

    void ConnectToHost(const QString& host, quint16 port, bool encrypted) override;
    void StartEncryption() override;
    void SetPinnedCertificate(const QByteArray& sha256Hex) override { pinnedCertificate_ = sha256Hex; }
    void Send(const QByteArray& bytes) override;
    void Close() override;
    bool IsConnected() const override;

private:
    void ReportFailure(Transport::Failure failure, const QString& detail);
    void OnSslErrors(QSslSocket* socket, const QList<QSslError>& errors);
    void OnEncrypted(QSslSocket* socket);
    void RejectCertificate(const QString& reasons, const QByteArray& fingerprint);

    QPointer<QSslSocket> socket_;
    QByteArray pinnedCertificate_;
};
