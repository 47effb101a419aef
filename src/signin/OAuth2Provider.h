#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Where a sign-in in the browser gets its tokens, and for which servers. The
// client id is registered by whoever ships the program (or by the user); the
// program never borrows another program's.
struct OAuth2Provider {
    QString Name = {};
    QString AuthorizationUrl = {};
    QString TokenUrl = {};
    QString ClientId = {};
    QString ClientSecret = {}; // some providers give desktop clients one that is not secret
    QString Scope = {};
    QString Mechanism = {};    // XOAUTH2 or OAUTHBEARER; empty: as the server offers
    QStringList Servers = {};  // host names it serves
    QString TokenCommand = {}; // a program that prints an access token, instead of the browser
    // The host the redirect address names: "127.0.0.1", or "localhost" where
    // the provider registers that (Microsoft). The listener is on 127.0.0.1
    // either way.
    QString RedirectHost = QStringLiteral("127.0.0.1");
    // Why an address from a file was not taken (by key), in German: the
    // provider is not used while any is left.
    QMap<QString, QString> Refused = {};

    bool Serves(const QString& host) const;
};

// The providers known to the program, with client ids from the build.
QList<OAuth2Provider> BuiltInProviders();

// An address the client secret, the code or a token may go to: https://, or
// http:// to the loopback (127.0.0.0/8, ::1, "localhost"), which never
// leaves the machine.
bool IsSafeEndpoint(const QString& url);

// The built-in providers, overridden and extended by "oauth2-providers.ini"
// in each of `folders`, later folders winning: one group per provider, with
// the keys of OAuth2Provider. A group with a new name is a new provider.
class OAuth2Providers
{
public:
    static constexpr const char* FileName = "oauth2-providers.ini";

    // The system's configuration folder, then the user's.
    static QStringList DefaultFolders();

    explicit OAuth2Providers(const QStringList& folders = DefaultFolders());

    // Reads the files again: a client id entered while the program runs
    // counts from the next sign-in on.
    void Reload();

    const QList<OAuth2Provider>& All() const { return providers_; }
    // The provider whose Servers name `host` (case does not matter), or null.
    const OAuth2Provider* ForServer(const QString& host) const;
    // Why `provider` cannot be used (an address refused, a client id
    // missing), in German; empty when it can.
    QString UnusableText(const OAuth2Provider& provider) const;

private:
    QStringList folders_;
    QList<OAuth2Provider> providers_;
};
