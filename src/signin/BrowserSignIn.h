#pragma once

#include "signin/OAuth2Provider.h"
#include "signin/TokenOutcome.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class QOAuth2AuthorizationCodeFlow;
class RedirectListener;

// The OAuth2 authorization code flow with PKCE (S256) through Qt Network
// Authorization: the browser signs the user in and comes back to a one-shot
// listener on 127.0.0.1; the code and the verifier are exchanged for the
// tokens. Also refreshes an access token with a refresh token. One request at
// a time; each ends with exactly one call of `done`.
class BrowserSignIn : public QObject
{
    Q_OBJECT

public:
    using OpenBrowser = std::function<void(const QUrl&)>;
    using Done = std::function<void(const TokenOutcome&)>;

    // `openBrowser` shows the address in the user's browser (tests follow it
    // themselves).
    explicit BrowserSignIn(OpenBrowser openBrowser, QObject* parent = nullptr);
    ~BrowserSignIn() override;

    void SetOpenBrowser(OpenBrowser openBrowser) { openBrowser_ = std::move(openBrowser); }

    void SignIn(const OAuth2Provider& provider, Done done);
    void Refresh(const OAuth2Provider& provider, const QString& refreshToken, Done done);
    // Ends a sign-in still waiting; `done` hears Cancelled.
    void Cancel();
    bool Busy() const { return flow_ != nullptr; }

    // Tests wait less than five minutes.
    void SetTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    // The listener of the sign-in under way, for tests; null otherwise.
    RedirectListener* Listener() const { return listener_; }

private:
    void Prepare(const OAuth2Provider& provider, Done done);
    void Finish(const TokenOutcome& outcome);

    OpenBrowser openBrowser_;
    QOAuth2AuthorizationCodeFlow* flow_ = nullptr;
    RedirectListener* listener_ = nullptr;
    Done done_;
    QByteArray verifier_;
    int timeoutMs_;
};
