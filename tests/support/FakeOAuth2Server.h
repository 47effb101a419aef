#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <functional>

// An authorization and token endpoint on 127.0.0.1, as a provider has them:
// /authorize answers with a redirect to the program's listener carrying a
// code and the state; /token exchanges the code when the verifier matches
// the challenge and the redirect address is the same, or a refresh token it
// issued. What it found wrong is listed in `faults`.
class FakeOAuth2Server : public QObject
{
    Q_OBJECT

public:
    explicit FakeOAuth2Server(QObject* parent = nullptr);

    bool Start();
    QString AuthorizationUrl() const;
    QString TokenUrl() const;
    QString ClientId() const { return QStringLiteral("mailvane-test-client"); }

    // The access tokens it hands out; by default a new random text each time.
    std::function<QString()> issueAccessToken;
    int expiresIn = 3600;

    // Refresh tokens it no longer accepts (as after a revocation).
    void RevokeRefreshTokens() { refreshTokens_.clear(); }
    // When set, every refresh is answered with this OAuth2 error (such as
    // "temporarily_unavailable"), whatever the refresh token.
    QByteArray refreshError;
    // When set, every refresh is answered with a reply of this many bytes
    // (blanks before the tokens, no Content-Length), written only as fast as
    // the client reads; `oversizedBytesSent` counts what went out.
    qint64 oversizedReply = 0;
    qint64 oversizedBytesSent = 0;

    int authorizations = 0;
    int codeExchanges = 0;
    int refreshes = 0;
    QStringList faults;
    QStringList issuedAccessTokens;
    QStringList issuedRefreshTokens;
    QUrl lastAuthorizationRequest;

private:
    struct PendingCode {
        QString challenge;
        QString redirectUri;
    };
    void OnReadable(QTcpSocket* socket);
    void HandleAuthorize(QTcpSocket* socket, const QUrl& target);
    void HandleToken(QTcpSocket* socket, const QByteArray& body);
    void Respond(QTcpSocket* socket, const QByteArray& status, const QByteArray& headers, const QByteArray& body);
    void RespondOversized(QTcpSocket* socket);
    QByteArray GrantTokens();

    QTcpServer server_;
    QHash<QString, PendingCode> codes_;
    QStringList refreshTokens_;
};

// A redirect as the provider sends it when the user declines: the code
// taken out, "error=access_denied" put in.
QUrl DeclinedRedirect(const QUrl& redirect);

// Follows an address as a browser would: the provider's page, its redirect
// (which `alterRedirect` may change on the way), and the page the program's
// listener shows.
class FollowingBrowser : public QObject
{
    Q_OBJECT

public:
    std::function<QUrl(const QUrl&)> alterRedirect;
    int opened = 0;
    QUrl redirect;       // where the provider sent the browser
    QString finalPage;   // what the listener answered
    int finalStatus = 0; // its HTTP status, 0 when nothing answered

    void Open(const QUrl& url);
};
