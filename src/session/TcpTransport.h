#pragma once

#include "session/Transport.h"

#include <QPointer>

class QSslError;
class QSslSocket;
class QTcpSocket;
template <typename T> class QList;

// Transport over a TCP socket, with TLS from the start or after STLS.
//
// A plain connection runs on a QTcpSocket: a QSslSocket in plain mode costs
// noticeably more per reply, and loading the TLS library is left to sessions
// that use it. STLS hands the connection's descriptor to a QSslSocket.
//
// Every connection gets a fresh socket, so a close or error of an old
// connection can never reach a newer session (the reply to QUIT starts the
// next session from inside the socket's own event).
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
    QHostAddress PeerAddress() const override { return peerAddress_; }

private:
    void Watch(QTcpSocket* socket);
    QSslSocket* NewTlsSocket();
    void ReportFailure(Transport::Failure failure, const QString& detail);
    void OnSslErrors(QSslSocket* socket, const QList<QSslError>& errors);
    void OnEncrypted(QSslSocket* socket);
    void RejectCertificate(const QString& reasons, const QByteArray& fingerprint);
    // What the current socket holds unread is handed on from the event loop
    // (once, however often asked before), or now.
    void HandOnLater();
    void HandOnUnread();

    QPointer<QTcpSocket> socket_;
    QString host_;
    // Kept after the socket is gone: a rejected certificate is reported
    // after the connection was closed.
    QHostAddress peerAddress_;
    QByteArray pinnedCertificate_;
    bool sending_ = false;      // inside Send
    bool handOnPosted_ = false; // what came is handed on from the event loop
};
