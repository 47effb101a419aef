#include "RedirectListener.h"

#include "util/WireText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

RedirectListener::RedirectListener(QObject* parent)
    : QAbstractOAuthReplyHandler(parent)
{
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
    return QStringLiteral("http://%1:%2/").arg(callbackHost_).arg(port_);
}

void RedirectListener::OnNewConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The browser's connection outlives the listener, which closes (and
        // may be gone) before the answer page has been sent.
        socket->setParent(nullptr);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(AnswerTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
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
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (request.size() > MaxRequestBytes) {
        socket->abort();
        return;
    }
    if (!request.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    const QUrl target = requestLine.size() == 3 ? QUrl::fromEncoded(requestLine.at(1)) : QUrl();
    const QUrlQuery query(target);
    if (requestLine.value(0) != "GET" || target.path() != QLatin1String("/")
        || (query.queryItemValue(QStringLiteral("code")).isEmpty() && !query.hasQueryItem(QStringLiteral("error")))) {
        Answer(socket, "404 Not Found", tr("Nicht gefunden."));
        return;
    }
    if (!server_.isListening())
        return; // a redirect was taken already
    Close();
    const auto value = [&](const char* key) { return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded); };
    if (expectedState_.isEmpty() || value("state") != expectedState_) {
        Answer(socket, "400 Bad Request",
               tr("Diese Anmeldung gehört nicht zu der, auf die Mailvane wartet, und wurde "
                  "zurückgewiesen."));
        emit WrongState();
        return;
    }
    if (query.hasQueryItem(QStringLiteral("error"))) {
        Answer(socket, "200 OK",
               tr("Die Anmeldung wurde nicht erteilt. Sie können dieses Fenster schließen."));
        emit AuthorizationRefused(PrintableText(value("error").left(100)),
                                  PrintableText(value("error_description").left(300)));
        return;
    }
    Answer(socket, "200 OK",
           tr("Die Anmeldung ist erfolgt. Sie können dieses Fenster schließen und zu Mailvane "
              "zurückkehren."));
    QVariantMap values;
    for (const auto& [key, item] : query.queryItems(QUrl::FullyDecoded))
        values.insert(key, item);
    emit callbackReceived(values);
}

void RedirectListener::Answer(QTcpSocket* socket, const QByteArray& status, const QString& text)
{
    //: The language of the page the browser shows after the sign-in
    const QByteArray body = "<!DOCTYPE html><html lang=\"" + tr("de").toUtf8()
        + "\"><head><meta charset=\"utf-8\"><title>Mailvane</title></head><body><p>"
        + text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

// The token endpoint answers with JSON (RFC 6749 5.1, 5.2); some older ones
// with a form. Nothing of the answer is logged: it holds the tokens.
void RedirectListener::networkReplyFinished(QNetworkReply* reply)
{
    const QByteArray body = reply->readAll();
    QVariantMap values;
    const QJsonDocument json = QJsonDocument::fromJson(body);
    if (json.isObject()) {
        values = json.object().toVariantMap();
    } else {
        for (const auto& [key, item] : QUrlQuery(QString::fromUtf8(body)).queryItems(QUrl::FullyDecoded))
            values.insert(key, item);
    }
    if (values.contains(QStringLiteral("error"))) {
        // The provider's words, made safe to show in a message.
        const QString error = values.value(QStringLiteral("error")).toString();
        const QString description = values.value(QStringLiteral("error_description")).toString();
        emit TokenRequestFailed(PrintableText(error.left(100)), PrintableText(description.left(300)));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        emit TokenRequestFailed({}, reply->errorString());
        return;
    }
    if (values.value(QStringLiteral("access_token")).toString().isEmpty()) {
        emit TokenRequestFailed({}, tr("Die Antwort enthält keinen Zugangsschlüssel."));
        return;
    }
    emit tokensReceived(values);
}
