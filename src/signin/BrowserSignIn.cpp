#include "BrowserSignIn.h"

#include "signin/Pkce.h"
#include "signin/RedirectListener.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>

namespace {

// The flow's requests go to the token endpoint; each reply is bounded as it
// comes in, not only once it has been read whole.
class BoundedNetworkAccess : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override
    {
        QNetworkReply* reply = QNetworkAccessManager::createRequest(operation, request, data);
        RedirectListener::BoundReply(reply);
        return reply;
    }
};

// "invalid_grant (the provider's words)"
QString ErrorWithDescription(const QString& error, const QString& description)
{
    return description.isEmpty() ? error : error + QStringLiteral(" (") + description + QLatin1Char(')');
}

} // namespace

BrowserSignIn::BrowserSignIn(OpenBrowser openBrowser, QObject* parent)
    : QObject(parent)
    , openBrowser_(std::move(openBrowser))
    , timeoutMs_(RedirectListener::DefaultTimeoutMs)
{
}

BrowserSignIn::~BrowserSignIn() = default;

// A new flow and listener for every request: nothing of an earlier one (its
// state, its verifier, a late answer) can reach the next.
void BrowserSignIn::Prepare(const OAuth2Provider& provider, Done done)
{
    Cancel();
    done_ = std::move(done);
    listener_ = new RedirectListener(this);
    listener_->SetCallbackHost(provider.RedirectHost);
    flow_ = new QOAuth2AuthorizationCodeFlow(this);
    // Its own network access: gone with the flow, with any answer still due.
    flow_->setNetworkAccessManager(new BoundedNetworkAccess(flow_));
    flow_->setReplyHandler(listener_);
    flow_->setAuthorizationUrl(QUrl(provider.AuthorizationUrl));
    flow_->setAccessTokenUrl(QUrl(provider.TokenUrl));
    flow_->setClientIdentifier(provider.ClientId);
    flow_->setClientIdentifierSharedKey(provider.ClientSecret);
    flow_->setScope(provider.Scope);
    verifier_ = NewCodeVerifier();
    const QString secret = provider.ClientSecret;
    // Qt 6.4 has no PKCE of its own: the challenge goes with the request in
    // the browser, the verifier with the exchange of the code. A public
    // client has no secret, and sends none rather than an empty one.
    flow_->setModifyParametersFunction(
        [this, secret](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>* parameters) {
            if (secret.isEmpty())
                parameters->remove(QStringLiteral("client_secret"));
            switch (stage) {
            case QAbstractOAuth::Stage::RequestingAuthorization:
                parameters->replace(QStringLiteral("code_challenge"), QString::fromLatin1(CodeChallenge(verifier_)));
                parameters->replace(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
                listener_->ExpectState(parameters->value(QStringLiteral("state")).toString());
                break;
            case QAbstractOAuth::Stage::RequestingAccessToken:
                parameters->replace(QStringLiteral("code_verifier"), QString::fromLatin1(verifier_));
                break;
            default:
                break;
            }
        });
    connect(flow_, &QAbstractOAuth::granted, this, [this] {
        Finish({.kind = TokenOutcome::Kind::Granted,
                .accessToken = flow_->token(),
                .refreshToken = flow_->refreshToken(),
                .expiresAt = flow_->expirationAt()});
    });
    connect(listener_, &RedirectListener::WrongState, this,
            [this] { Finish({.kind = TokenOutcome::Kind::WrongState}); });
    connect(listener_, &RedirectListener::TimedOut, this, [this] { Finish({.kind = TokenOutcome::Kind::TimedOut}); });
    connect(listener_, &RedirectListener::AuthorizationRefused, this,
            [this](const QString& error, const QString& description) {
                Finish({.kind = TokenOutcome::Kind::AuthorizationRefused,
                        .detail = ErrorWithDescription(error, description)});
            });
    connect(listener_, &RedirectListener::TokenRequestFailed, this,
            [this](const QString& error, const QString& description) {
                if (error.isEmpty()) {
                    Finish({.kind = TokenOutcome::Kind::TokenUnreachable, .detail = description});
                    return;
                }
                Finish({.kind = TokenOutcome::Kind::TokenRefused, .detail = ErrorWithDescription(error, description)});
            });
}

void BrowserSignIn::SignIn(const OAuth2Provider& provider, Done done)
{
    Prepare(provider, std::move(done));
    if (!listener_->Listen(timeoutMs_)) {
        Finish({.kind = TokenOutcome::Kind::NoListener, .detail = tr("kein freier Port")});
        return;
    }
    flow_->setState(QString::fromLatin1(NewState()));
    connect(flow_, &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl& url) { openBrowser_(url); });
    flow_->grant();
}

void BrowserSignIn::Refresh(const OAuth2Provider& provider, const QString& refreshToken, Done done)
{
    Prepare(provider, std::move(done));
    flow_->setRefreshToken(refreshToken);
    flow_->refreshAccessToken();
}

void BrowserSignIn::Cancel()
{
    if (flow_)
        Finish({.kind = TokenOutcome::Kind::Cancelled});
}

void BrowserSignIn::Finish(const TokenOutcome& outcome)
{
    if (!flow_)
        return;
    // A flow answers once; what comes later from it is not heard.
    listener_->Close();
    flow_->disconnect(this);
    listener_->disconnect(this);
    flow_->deleteLater();
    listener_->deleteLater();
    flow_ = nullptr;
    listener_ = nullptr;
    verifier_.clear();
    Done done = std::move(done_);
    done_ = {};
    if (done)
        done(outcome);
}
