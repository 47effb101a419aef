/*
 * Hands out an OAuth2 access token for a mail account through a chain of fallbacks. It first tries
 * the token kept in memory while it has more than a minute left. Next comes a configured token
 * command, then a refresh token read from the secret store and exchanged with the provider, and
 * last a sign-in in the browser. Obtain stores the caller's Report, and the paths end in a granted
 * or failed call on it, with status texts and notices along the way. The held token belongs to one
 * account key at a time; asking for another account drops it.
 */
#include "OAuth2Access.h"

#include "session/SessionAccount.h"
#include "settings/PasswordStore.h"

namespace {

// A token this close to its end would expire on the way to the server.
constexpr int ExpiryMarginSeconds = 60;

} // namespace

OAuth2Access::OAuth2Access(OAuth2Providers& providers, PasswordStore& secrets, BrowserSignIn& browser,
                           QObject* parent)
    : QObject(parent)
    , providers_(providers)
    , secrets_(secrets)
    , browser_(browser)
{
}

// The key is built from mailbox, server name and port, so two mailboxes on one server, or one
// mailbox on two ports, keep separate refresh tokens.
SecretKey OAuth2Access::RefreshTokenKeys(const SessionAccount& account)
{
    return RefreshTokenSecretKey(account.MailboxName, account.ServerName, account.ServerPort);
}

QString OAuth2Access::RefreshTokenKey(const SessionAccount& account)
{
    // Only the key's current name, as text; Obtain compares the whole SecretKey.
    return RefreshTokenKeys(account).current;
}

void OAuth2Access::Obtain(const SessionAccount& account, bool refused, Report report)
{
    // Ends a read or token command still pending for the previous call, whose failure goes to the
    // old Report because report_ is replaced only on the next line.
    Cancel();
    report_ = std::move(report);
    const SecretKey key = RefreshTokenKeys(account);
    // The token in memory is dropped when it belongs to another account or the server refused it;
    // for the same account with refused false it may be reused below.
    if (key != accountKey_ || refused) {
        accessToken_.clear();
        expiresAt_ = {};
    }
    accountKey_ = key;
    // Reread on each call, so a provider file edited while the program runs counts from this
    // sign-in on.
    providers_.Reload();
    const OAuth2Provider* found = providers_.ForServer(account.ServerName);
    if (!found) {
        report_.failed(tr("Für den Server %1 ist kein Anbieter für die Anmeldung im Browser bekannt. "
                          "Ein Anbieter wird mit seinen Servern (Schlüssel Servers) in der Datei "
                          "oauth2-providers.ini eingetragen; Näheres steht in der Hilfe.")
                           .arg(account.ServerName),
                       false);
        return;
    }
    // A copy: while the secret store is read below, another sign-in may read
    // the providers anew.
    const OAuth2Provider provider = *found;
    const QString missing = providers_.UnusableText(provider);
    if (!missing.isEmpty()) {
        report_.failed(missing, false);
        return;
    }
    // An expiry that is not set counts as valid. With the 60-second margin, a token ending in 90
    // seconds is reused, and one ending in 45 seconds is fetched anew.
    const bool stillValid =
        !expiresAt_.isValid() || QDateTime::currentDateTimeUtc().secsTo(expiresAt_) > ExpiryMarginSeconds;
    if (!accessToken_.isEmpty() && stillValid) {
        report_.granted(accessToken_);
        return;
    }
    // A token command takes precedence over the secret store and the browser; what it grants is
    // never stored as a refresh token, hence false below.
    if (!provider.TokenCommand.isEmpty()) {
        commandRunning_ = true;
        report_.status(tr("Der Zugangsschlüssel wird vom TokenCommand geholt ..."));
        command_.Run(provider.TokenCommand, [this](const TokenOutcome& outcome) {
            commandRunning_ = false;
            if (outcome.kind == TokenOutcome::Kind::Granted)
                Granted(outcome, false);
            else
                report_.failed(SignInFailureText(outcome), outcome.kind == TokenOutcome::Kind::Cancelled);
        });
        return;
    }
    // The secret store answers later; a Cancel or another Obtain meanwhile
    // makes the answer come to nothing.
    readingSecret_ = true;
    // The callback acts only if no later Obtain has started a read since and Cancel has not
    // cleared readingSecret_.
    const quint64 serial = ++obtainSerial_;
    ReadSecretLater(secrets_, key, this,
                    [this, provider, serial](PasswordStore::Result result, const QString& refreshToken) {
                        if (serial != obtainSerial_ || !readingSecret_)
                            return;
                        readingSecret_ = false;
                        // A failed read and an empty stored token both lead to the browser
                        // sign-in.
                        if (result == PasswordStore::Result::Ok && !refreshToken.isEmpty())
                            Refresh(provider, refreshToken);
                        else
                            SignInInBrowser(provider);
                    });
}

void OAuth2Access::Refresh(const OAuth2Provider& provider, const QString& refreshToken)
{
    report_.status(tr("Der Zugang zum Mailkonto wird erneuert ..."));
    // The provider is captured by value so its name is still at hand for the notice when the
    // answer comes later.
    browser_.Refresh(provider, refreshToken, [this, provider](const TokenOutcome& outcome) {
        if (outcome.kind == TokenOutcome::Kind::Granted) {
            Granted(outcome, true);
            return;
        }
        // Only "invalid_grant" says the refresh token itself is no longer
        // good (RFC 6749, 5.2); after any other error (the provider busy, the
        // client registration wrong) it is kept for the next try.
        if (outcome.kind != TokenOutcome::Kind::TokenRefused
            || !outcome.detail.startsWith(QLatin1String("invalid_grant"))) {
            report_.failed(SignInFailureText(outcome), outcome.kind == TokenOutcome::Kind::Cancelled);
            return;
        }
        // Revoked, expired after months, or the password changed: only a
        // new sign-in helps.
        RemoveSecret(secrets_, accountKey_);
        report_.notice(tr("Die gespeicherte Anmeldung bei %1 gilt nicht mehr (%2). Bitte melden Sie "
                          "sich im Browser, der sich jetzt öffnet, neu an.")
                           .arg(provider.Name, outcome.detail));
        SignInInBrowser(provider);
    });
}

void OAuth2Access::SignInInBrowser(const OAuth2Provider& provider)
{
    report_.status(tr("Warte auf die Anmeldung im Browser ... (Esc bricht ab)"));
    browser_.SignIn(provider, [this](const TokenOutcome& outcome) {
        if (outcome.kind == TokenOutcome::Kind::Granted)
            Granted(outcome, true);
        else
            report_.failed(SignInFailureText(outcome), outcome.kind == TokenOutcome::Kind::Cancelled);
    });
}

// The access token and its expiry are kept for reuse by the next Obtain. A refresh token is
// written only when the caller asks and the provider sent one. Only an unreachable store produces
// a notice, and the token is granted either way.
void OAuth2Access::Granted(const TokenOutcome& outcome, bool storeRefreshToken)
{
    accessToken_ = outcome.accessToken;
    expiresAt_ = outcome.expiresAt;
    if (storeRefreshToken && !outcome.refreshToken.isEmpty()
        && WriteSecret(secrets_, accountKey_, outcome.refreshToken) == PasswordStore::Result::Unavailable)
        report_.notice(tr("Die Anmeldung konnte nicht gespeichert werden, weil kein Schlüsselbund des "
                          "Desktops (Secret Service) erreichbar ist. Beim nächsten Start fragt Mailvane "
                          "erneut im Browser.\n\n(")
                       + secrets_.LastError() + QLatin1Char(')'));
    report_.granted(accessToken_);
}

// Each pending kind of work reports its own Cancelled failure; a call with nothing pending reports
// nothing.
void OAuth2Access::Cancel()
{
    browser_.Cancel(); // its `done` reports Cancelled to the caller before
    if (readingSecret_) {
        readingSecret_ = false;
        report_.failed(SignInFailureText({.kind = TokenOutcome::Kind::Cancelled}), true);
    }
    if (commandRunning_) {
        commandRunning_ = false;
        command_.Stop();
        report_.failed(SignInFailureText({.kind = TokenOutcome::Kind::Cancelled}), true);
    }
}
