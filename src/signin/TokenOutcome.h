#pragma once

#include <QDateTime>
#include <QString>

// What a sign-in in the browser, a refresh or a token command came to, as a
// value: the tokens, or why there are none. The words are chosen in one
// place (SignInFailureText).
struct TokenOutcome {
    enum class Kind {
        Granted,
        Cancelled,           // the user stopped waiting
        NoListener,          // no port on 127.0.0.1 could be opened
        TimedOut,            // no redirect within the time
        WrongState,          // a redirect that belongs to no sign-in of this program
        AuthorizationRefused, // detail: the provider's error and description
        TokenRefused,        // detail: the token endpoint's error ("invalid_grant", ...)
        TokenUnreachable,    // detail: the network's reason
        CommandFailed,       // detail: exit status and first line of standard error
    };

    Kind kind = Kind::Granted;
    QString accessToken = {};
    QString refreshToken = {}; // empty when the provider sent none
    QDateTime expiresAt = {};  // invalid when not known
    QString detail = {};
};

// Why there is no token, in German; empty for Granted.
QString SignInFailureText(const TokenOutcome& outcome);
