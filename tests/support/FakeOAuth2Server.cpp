/*
 * Serves two HTTP endpoints on a local port the system picks, buffering each request until its
 * headers and body are complete. /authorize checks the query, records anything wrong in `faults`
 * and still redirects with a fresh code, stored together with its challenge and redirect address.
 * /token takes that code out again, so each code works once, and checks the verifier's hash and
 * the redirect address; for a refresh it accepts only the refresh token from the latest grant.
 * Every reply closes its connection. FollowingBrowser plays the client side of the same flow.
 */
#include "FakeOAuth2Server.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {

// The prefix plus a random 64-bit number written in base 36, so repeated calls give different
// texts.
QString RandomText(const char* prefix)
{
    return QString::fromLatin1(prefix) + QString::number(QRandomGenerator::global()->generate64(), 36);
}

} // namespace

FakeOAuth2Server::FakeOAuth2Server(QObject* parent)
    : QObject(parent)
{
    issueAccessToken = [] { return RandomText("access-"); };
    // One newConnection signal can stand for several clients, so every pending socket is taken;
    // each one deletes itself once the client hangs up.
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadable(socket); });
        }
    });
}

// Port 0 lets the system choose a free port; AuthorizationUrl and TokenUrl read it back, so they
// give a usable address only after Start succeeded.
bool FakeOAuth2Server::Start()
{
    return server_.listen(QHostAddress::LocalHost, 0);
}

QString FakeOAuth2Server::AuthorizationUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/authorize").arg(server_.serverPort());
}

QString FakeOAuth2Server::TokenUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/token").arg(server_.serverPort());
}

void FakeOAuth2Server::OnReadable(QTcpSocket* socket)
{
    // Bytes arrive in pieces, so what came so far is kept on the socket as a property, and the
    // request is handled only once the blank line after the headers and Content-Length bytes of
    // body are there.
    const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const qsizetype headerEnd = request.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QByteArray head = request.left(headerEnd);
    qsizetype length = 0;
    // Header lines are split on LF and the CR left at the end is trimmed away; 15 is the length of
    // "content-length:". Without that header the body is taken as empty.
    for (const QByteArray& line : head.split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    const QByteArray body = request.mid(headerEnd + 4);
    if (body.size() < length)
        return;
    // A request line such as "GET /authorize?... HTTP/1.1" splits into method, target and version;
    // value() gives an empty text for a missing part, which ends in 404.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QUrl target = QUrl::fromEncoded(requestLine.value(1));
    if (requestLine.value(0) == "GET" && target.path() == QLatin1String("/authorize"))
        HandleAuthorize(socket, target);
    else if (requestLine.value(0) == "POST" && target.path() == QLatin1String("/token"))
        HandleToken(socket, body.left(length));
    else
        Respond(socket, "404 Not Found", {}, {});
}

void FakeOAuth2Server::HandleAuthorize(QTcpSocket* socket, const QUrl& target)
{
    // Problems are only recorded in `faults`; the code is issued and the redirect sent anyway, so
    // the flow goes on and the test checks the list afterwards.
    ++authorizations;
    lastAuthorizationRequest = target;
    const QUrlQuery query(target);
    const auto value = [&](const char* key) { return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded); };
    if (value("response_type") != QLatin1String("code"))
        faults.append(QStringLiteral("response_type"));
    if (value("client_id") != ClientId())
        faults.append(QStringLiteral("client_id"));
    if (value("code_challenge_method") != QLatin1String("S256") || value("code_challenge").isEmpty())
        faults.append(QStringLiteral("code_challenge"));
    if (value("state").isEmpty())
        faults.append(QStringLiteral("state"));
    const QUrl redirectUri(value("redirect_uri"));
    if (redirectUri.host() != QLatin1String("127.0.0.1") || redirectUri.port() <= 0)
        faults.append(QStringLiteral("redirect_uri"));
    const QString code = RandomText("code-");
    // The challenge and redirect address are kept under the code, for HandleToken to check them
    // against the verifier and the redirect address sent with the exchange.
    codes_.insert(code, {value("code_challenge"), value("redirect_uri")});
    QUrl location = redirectUri;
    QUrlQuery back;
    back.addQueryItem(QStringLiteral("code"), code);
    // The state goes back unchanged, for the client to match it with the one it sent.
    back.addQueryItem(QStringLiteral("state"), value("state"));
    location.setQuery(back);
    Respond(socket, "302 Found", "Location: " + location.toEncoded() + "\r\n", {});
}

void FakeOAuth2Server::HandleToken(QTcpSocket* socket, const QByteArray& body)
{
    const QUrlQuery form(QString::fromUtf8(body));
    const auto value = [&](const char* key) {
        // A form body encodes a blank as '+', which QUrlQuery leaves alone; taking the
        // still-encoded value, turning '+' into a blank and then percent-decoding gives the text
        // sent, e.g. "a+b%2B" becomes "a b+".
        return QUrl::fromPercentEncoding(form.queryItemValue(QLatin1String(key), QUrl::FullyEncoded).replace('+', ' ').toUtf8());
    };
    // Each refusal both records its reason and answers 400 with an invalid_grant error.
    const auto refuse = [&](const QString& fault) {
        faults.append(fault);
        Respond(socket, "400 Bad Request", "Content-Type: application/json\r\n",
                R"({"error":"invalid_grant","error_description":"refused"})");
    };
    if (value("client_id") != ClientId()) {
        refuse(QStringLiteral("client_id at token"));
        return;
    }
    // A refresh is counted even when refused; refreshError wins over every later check, only the
    // client id is checked before it.
    if (value("grant_type") == QLatin1String("refresh_token")) {
        ++refreshes;
        if (!refreshError.isEmpty()) {
            Respond(socket, "400 Bad Request", "Content-Type: application/json\r\n",
                    R"({"error":")" + refreshError + R"("})");
            return;
        }
        // Only the refresh token from the latest grant is in the list, so an older one or a
        // revoked one is refused.
        if (!refreshTokens_.contains(value("refresh_token"))) {
            refuse(QStringLiteral("refresh_token"));
            return;
        }
        if (oversizedReply > 0) {
            RespondOversized(socket);
            return;
        }
        Respond(socket, "200 OK", "Content-Type: application/json\r\n", GrantTokens());
        return;
    }
    ++codeExchanges;
    // take() removes the code, so a second exchange of the same code finds a default entry with an
    // empty challenge and is refused as "code", just like an unknown code.
    const PendingCode pending = codes_.take(value("code"));
    if (pending.challenge.isEmpty()) {
        refuse(QStringLiteral("code"));
        return;
    }
    // S256 as PKCE defines it: SHA-256 of the verifier, base64url without padding; it must equal
    // the challenge sent to /authorize.
    const QString challenge = QString::fromLatin1(
        QCryptographicHash::hash(value("code_verifier").toLatin1(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    if (challenge != pending.challenge) {
        refuse(QStringLiteral("code_verifier"));
        return;
    }
    if (value("redirect_uri") != pending.redirectUri) {
        refuse(QStringLiteral("redirect_uri at token"));
        return;
    }
    Respond(socket, "200 OK", "Content-Type: application/json\r\n", GrantTokens());
}

QByteArray FakeOAuth2Server::GrantTokens()
{
    const QString access = issueAccessToken();
    const QString refresh = RandomText("refresh-");
    // Every grant, from a code or from a refresh, is appended here in order, so a test can tell
    // which tokens the client was given.
    issuedAccessTokens.append(access);
    issuedRefreshTokens.append(refresh);
    refreshTokens_ = {refresh}; // each refresh token once, as providers that rotate them do
    return QJsonDocument(QJsonObject {{QStringLiteral("access_token"), access},
                                      {QStringLiteral("refresh_token"), refresh},
                                      {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                                      {QStringLiteral("expires_in"), expiresIn}})
        .toJson(QJsonDocument::Compact);
}

void FakeOAuth2Server::Respond(QTcpSocket* socket, const QByteArray& status, const QByteArray& headers,
                               const QByteArray& body)
{
    // The body length is always given and the connection closed after the reply.
    socket->write("HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + QByteArray::number(body.size())
                  + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

void FakeOAuth2Server::RespondOversized(QTcpSocket* socket)
{
    // No Content-Length here, so the client learns where the body ends only when the connection
    // closes.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
    const QByteArray tokens = GrantTokens();
    const QByteArray blanks(64 * 1024, ' ');
    // Keeps at most about 256 KiB queued and runs again on each bytesWritten, so data goes out
    // only as fast as the client takes it. Blanks go first, at most 64 KiB at a time, until only
    // the token JSON is left to reach oversizedReply: with 200000 and 150 bytes of JSON, three
    // full chunks (196608) and 3242 blanks are followed by the JSON, 200000 in all.
    const auto more = [this, socket, tokens, blanks] {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 256 * 1024) {
            const qint64 left = oversizedReply - qint64(tokens.size()) - oversizedBytesSent;
            if (left <= 0) {
                oversizedBytesSent += socket->write(tokens);
                socket->disconnectFromHost();
                return;
            }
            oversizedBytesSent += socket->write(blanks.first(qsizetype(std::min<qint64>(left, blanks.size()))));
        }
    };
    // The socket is the connection's context, so the writer stops when the socket is deleted.
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}

void FollowingBrowser::Open(const QUrl& url)
{
    ++opened;
    // One manager per Open, parented to the browser and deleted once the second page has arrived.
    auto* network = new QNetworkAccessManager(this);
    // The manual policy keeps Qt from following the provider's 302 itself, so its Location can be
    // read and changed before the second request.
    network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* first = network->get(QNetworkRequest(url));
    connect(first, &QNetworkReply::finished, this, [this, network, first] {
        first->deleteLater();
        // Location may be relative, so it is resolved against the address just fetched.
        redirect = first->url().resolved(first->header(QNetworkRequest::LocationHeader).toUrl());
        const QUrl next = alterRedirect ? alterRedirect(redirect) : redirect;
        QNetworkReply* second = network->get(QNetworkRequest(next));
        connect(second, &QNetworkReply::finished, this, [this, network, second] {
            // A reply without an HTTP status gives 0 here, the field's default.
            finalStatus = second->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            finalPage = QString::fromUtf8(second->readAll());
            second->deleteLater();
            network->deleteLater();
        });
    });
}

// The state and every other item stay, so the listener can still match the answer to its request.
QUrl DeclinedRedirect(const QUrl& redirect)
{
    QUrlQuery query(redirect);
    query.removeQueryItem(QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
    QUrl declined = redirect;
    declined.setQuery(query);
    return declined;
}
