#include "TcpTransport.h"

#include "session/CertificateCheck.h"

#include <QSslCipher>
#include <QSslSocket>

#include <cerrno>
#include <cstring>
#include <unistd.h>

TcpTransport::~TcpTransport()
{
    Close();
}

void TcpTransport::ConnectToHost(const QString& host, quint16 port, bool encrypted)
{
    Close();
    host_ = host;
    peerAddress_.clear();
    if (encrypted) {
        QSslSocket* socket = NewTlsSocket();
        socket_ = socket;
        socket->connectToHostEncrypted(host, port);
        return;
    }
    auto* socket = new QTcpSocket(this);
    Watch(socket);
    socket_ = socket;
    socket->connectToHost(host, port);
}

void TcpTransport::Watch(QTcpSocket* socket)
{
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        // Commands are gathered into one write per arrival already; a write
        // held back until the last one is acknowledged would only leave the
        // server without work. (A later STLS keeps the same socket.)
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (socket == socket_)
            peerAddress_ = socket->peerAddress();
    });
    // A TLS socket reports every 4 KB it decrypts while it goes on
    // decrypting what has come; each report handed on alone would cost the
    // engine a reply piece, a log line and a decoding more. What a TLS
    // socket decrypted is handed on at once from the event loop instead, as
    // is what comes while Send flushes (see there).
    const bool decrypting = qobject_cast<QSslSocket*>(socket) != nullptr;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, decrypting] {
        if (sending_ || decrypting) {
            HandOnLater();
            return;
        }
        emit DataArrived(socket->readAll());
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        if (socket != socket_)
            return;
        // What came before the error is the server's last word: the engine
        // hears it first, and may close the connection on it.
        HandOnUnread();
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
        case QAbstractSocket::SslHandshakeFailedError:
        case QAbstractSocket::SslInternalError:
        case QAbstractSocket::SslInvalidUserDataError:
            ReportFailure(Failure::TlsFailed, socket->errorString());
            break;
        default:
            ReportFailure(Failure::Other, socket->errorString());
            break;
        }
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (socket != socket_)
            return;
        HandOnUnread();
        if (socket == socket_)
            ReportFailure(Failure::ClosedByServer, socket->errorString());
    });
}

QSslSocket* TcpTransport::NewTlsSocket()
{
    auto* socket = new QSslSocket(this);
    Watch(socket);
    connect(socket, &QSslSocket::sslErrors, this,
            [this, socket](const QList<QSslError>& errors) { OnSslErrors(socket, errors); });
    connect(socket, &QSslSocket::encrypted, this, [this, socket] { OnEncrypted(socket); });
    return socket;
}

void TcpTransport::StartEncryption()
{
    if (!socket_)
        return;
    if (!QSslSocket::supportsSsl()) {
        ReportFailure(Failure::TlsFailed, tr("keine TLS-Unterstützung installiert"));
        return;
    }
    // The connection moves to a TLS socket by its descriptor: a duplicate is
    // taken so that closing the plain socket leaves the connection open.
    const int descriptor = ::dup(int(socket_->socketDescriptor()));
    if (descriptor < 0) {
        ReportFailure(Failure::TlsFailed, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    Close();
    QSslSocket* socket = NewTlsSocket();
    socket_ = socket;
    socket->setPeerVerifyName(host_);
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(descriptor);
        ReportFailure(Failure::TlsFailed, socket->errorString());
        return;
    }
    socket->startClientEncryption();
}

void TcpTransport::OnSslErrors(QSslSocket* socket, const QList<QSslError>& errors)
{
    if (socket != socket_)
        return;
    const QByteArray fingerprint = CertificateFingerprint(socket->peerCertificate());
    if (!pinnedCertificate_.isEmpty() && fingerprint == pinnedCertificate_) {
        // The user trusts exactly this certificate for this server and port.
        socket->ignoreSslErrors(errors);
        return;
    }
    RejectCertificate(DescribeCertificateErrors(errors), fingerprint);
}

void TcpTransport::OnEncrypted(QSslSocket* socket)
{
    if (socket != socket_)
        return;
    const QByteArray fingerprint = CertificateFingerprint(socket->peerCertificate());
    if (!pinnedCertificate_.isEmpty() && fingerprint != pinnedCertificate_) {
        RejectCertificate(tr("Der Server legt ein anderes Zertifikat vor als das, dem Sie für ihn "
                             "vertrauen."),
                          fingerprint);
        return;
    }
    const QSslCipher cipher = socket->sessionCipher();
    emit Encrypted(cipher.protocolString() + QStringLiteral(", ") + cipher.name());
}

void TcpTransport::RejectCertificate(const QString& reasons, const QByteArray& fingerprint)
{
    Close();
    emit CertificateRejected(reasons, fingerprint);
}

void TcpTransport::Send(const QByteArray& bytes)
{
    if (!socket_)
        return;
    socket_->write(bytes);
    // Out at once rather than on the next turn of the event loop: the server
    // can only answer what it has received. A TLS socket reads while it
    // flushes and reports what came at once; the engine, in the middle of
    // its own write, would handle it and write again from inside this call,
    // ever deeper while a server keeps sending. What came is handed on from
    // the event loop instead.
    sending_ = true;
    socket_->flush();
    sending_ = false;
}

void TcpTransport::HandOnLater()
{
    if (handOnPosted_)
        return;
    handOnPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            handOnPosted_ = false;
            HandOnUnread();
        },
        Qt::QueuedConnection);
}

void TcpTransport::HandOnUnread()
{
    if (socket_ && socket_->bytesAvailable() > 0)
        emit DataArrived(socket_->readAll());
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
