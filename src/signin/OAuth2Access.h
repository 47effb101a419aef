#pragma once

#include "settings/SecretKeys.h"
#include "signin/BrowserSignIn.h"
#include "signin/OAuth2Provider.h"
#include "signin/TokenCommand.h"

#include <QDateTime>
#include <QObject>

#include <functional>

class PasswordStore;
struct SessionAccount;

// Gets the access token an OAuth2 account logs on with: the one in memory
// while it is valid, else one from the refresh token in the secret store,
// else a sign-in in the browser (or the provider's token command). The
// refresh token goes to the secret store only, under a key of its own per
// account; the access token stays in memory.
class OAuth2Access : public QObject
{
    Q_OBJECT

public:
    struct Report {
        std::function<void(const QString& text)> status;  // what the status line says meanwhile
        std::function<void(const QString& text)> notice;  // something the user must read, then it goes on
        std::function<void(const QString& accessToken)> granted;
        std::function<void(const QString& reason, bool cancelled)> failed; // no token; the reason in German
    };

    OAuth2Access(OAuth2Providers& providers, PasswordStore& secrets, BrowserSignIn& browser,
                 QObject* parent = nullptr);

    // Where the account's refresh token is kept (SecretKeys.h).
    static SecretKey RefreshTokenKeys(const SessionAccount& account);
    static QString RefreshTokenKey(const SessionAccount& account);

    // `refused`: the server refused the token in memory; it is dropped and a
    // new one is fetched with the refresh token (or in the browser).
    void Obtain(const SessionAccount& account, bool refused, Report report);
    void Cancel();

private:
    void Refresh(const OAuth2Provider& provider, const QString& refreshToken);
    void SignInInBrowser(const OAuth2Provider& provider);
    void Granted(const TokenOutcome& outcome, bool storeRefreshToken);

    OAuth2Providers& providers_;
    PasswordStore& secrets_;
    BrowserSignIn& browser_;
    TokenCommand command_;
    bool commandRunning_ = false;
    bool readingSecret_ = false; // the refresh token is being read
    quint64 obtainSerial_ = 0;   // of the Obtain whose read is awaited
    Report report_;
    SecretKey accountKey_; // whose token is held
    QString accessToken_;
    QDateTime expiresAt_;
};
