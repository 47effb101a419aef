/*
 * Runs the local end of a browser sign-in. Listen opens a loopback server on a free port and
 * starts a timer, and each accepted loopback connection is read until a full request can be
 * judged. The first acceptable redirect closes the server and is passed on through
 * callbackReceived or one of the refusal signals. As the reply handler for the token requests, it
 * also turns the endpoint's answers into tokensReceived or TokenRequestFailed, with BoundReply
 * capping their size.
 */
#include "RedirectListener.h"

#include "signin/RedirectRequest.h"
#include "signin/TokenReply.h"

#include <QNetworkReply>
#include <QTcpSocket>

RedirectListener::RedirectListener(QObject* parent)
    : QAbstractOAuthReplyHandler(parent)
{
    // Fires once; on expiry the server closes before TimedOut is emitted, so no redirect is taken
    // after it.
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this, [this] {
        Close();
        emit TimedOut();
    });
    connect(&server_, &QTcpServer::newConnection, this, &RedirectListener::OnNewConnection);
}

bool RedirectListener::Listen(int timeoutMs)
{
    // Bound to the loopback address alone: nobody else on the network can
    // send this program a redirect.
    if (!server_.listen(QHostAddress::LocalHost, 0))
        return false;
    // Port 0 lets the system choose; the chosen port is stored for callback().
    port_ = server_.serverPort();
    timeout_.start(timeoutMs);
    return true;
}

void RedirectListener::Close()
{
    timeout_.stop();
    server_.close();
}

QString RedirectListener::callback() const
{
    return QStringLiteral("http://%1:%2/").arg(callbackHost_, QString::number(port_));
}

void RedirectListener::OnNewConnection()
{
    // Takes every pending connection, as one signal may stand for several.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The browser's connection outlives the listener, which closes (and
        // may be gone) before the answer page has been sent.
        socket->setParent(nullptr);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // With the socket as context, the timer goes away with the socket; a browser that stays
        // silent is dropped after AnswerTimeoutMs.
        QTimer::singleShot(AnswerTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // A peer outside the loopback is dropped before any of its data is read.
        if (!socket->peerAddress().isLoopback()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadable(socket); });
    }
}

// One GET with the query of the redirect; anything else gets "not found".
void RedirectListener::OnReadable(QTcpSocket* socket)
{
    // A request may come in pieces, so the bytes so far are kept on the socket itself and judged
    // again as a whole.
    const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const RedirectRequest redirect = ReadRedirectRequest(request, expectedState_);
    using Kind = RedirectRequest::Kind;
    switch (redirect.kind) {
    case Kind::Incomplete:
        return;
    case Kind::TooLarge:
        socket->abort();
        return;
    case Kind::NotFound:
        Answer(socket, "404 Not Found", tr("Nicht gefunden."));
        return;
    default:
        break;
    }
    // Only the first complete redirect counts; later ones get no answer and end through the
    // socket's own timer.
    if (!server_.isListening())
        return; // a redirect was taken already
    // Closed before the signals go out, so no second redirect is taken while they are handled.
    Close();
    switch (redirect.kind) {
    case Kind::WrongState:
        Answer(socket, "400 Bad Request",
               tr("Diese Anmeldung gehört nicht zu der, auf die Mailvane wartet, und wurde "
                  "zurückgewiesen."));
        emit WrongState();
        return;
    case Kind::Refused:
        Answer(socket, "200 OK",
               tr("Die Anmeldung wurde nicht erteilt. Sie können dieses Fenster schließen."));
        emit AuthorizationRefused(redirect.error, redirect.description);
        return;
    default:
        Answer(socket, "200 OK",
               tr("Die Anmeldung ist erfolgt. Sie können dieses Fenster schließen und zu Mailvane "
                  "zurückkehren."));
        emit callbackReceived(redirect.values);
        return;
    }
}

void RedirectListener::Answer(QTcpSocket* socket, const QByteArray& status, const QString& text)
{
    //: The language of the page the browser shows after the sign-in
    const QByteArray body = "<!DOCTYPE html><html lang=\"" + tr("de").toUtf8()
        + "\"><head><meta charset=\"utf-8\"><title>Mailvane</title></head><body><p>"
        + text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    // Content-Length is the UTF-8 byte count of the body; Connection: close and the disconnect end
    // the exchange.
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

void RedirectListener::networkReplyFinished(QNetworkReply* reply)
{
    const QString tooLarge = tr("Die Antwort des Anbieters ist größer als 1 MB und wurde nicht weiter gelesen.");
    if (reply->property(ReplyTooLargeProperty).toBool()) {
        emit TokenRequestFailed({}, tooLarge);
        return;
    }
    // One byte more than the limit is read, so ReadTokenReply can tell a reply of exactly the
    // limit from a longer one.
    const TokenReply answer = ReadTokenReply(reply->read(TokenReply::MaxBytes + 1));
    // A refusal is checked before the transport error because the endpoint's error answer usually
    // comes with an HTTP error status; otherwise its error code, such as invalid_grant, would be
    // lost.
    if (answer.kind == TokenReply::Kind::Refused) {
        emit TokenRequestFailed(answer.error, answer.description);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        emit TokenRequestFailed({}, reply->errorString());
        return;
    }
    switch (answer.kind) {
    case TokenReply::Kind::Tokens:
        emit tokensReceived(answer.values);
        return;
    case TokenReply::Kind::TooLarge:
        emit TokenRequestFailed({}, tooLarge);
        return;
    default:
        emit TokenRequestFailed({}, tr("Die Antwort enthält keinen Zugangsschlüssel."));
        return;
    }
}

void RedirectListener::BoundReply(QNetworkReply* reply)
{
    // Stopped as soon as it says or shows that it is larger than any token
    // reply: read to its end, an endless one would fill the memory.
    const auto check = [reply] {
        // A missing Content-Length reads as 0 and passes, leaving the buffered bytes to decide.
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced <= TokenReply::MaxBytes && reply->bytesAvailable() <= TokenReply::MaxBytes)
            return;
        reply->setProperty(ReplyTooLargeProperty, true);
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    connect(reply, &QNetworkReply::readyRead, reply, check);
}
