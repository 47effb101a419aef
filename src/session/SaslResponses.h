#pragma once

#include <QByteArray>
#include <QString>

// The initial client responses of the SASL mechanisms the logon knows, each
// base64 as it goes on the wire. They hold the password or the token: they
// are never logged.

// PLAIN (RFC 4616): no authorization identity, the mailbox name and the password.
QByteArray PlainResponse(const QString& user, const QString& password);
// XOAUTH2: "user=" U ^A "auth=Bearer " T ^A ^A.
QByteArray XOAuth2Response(const QString& user, const QString& token);
// OAUTHBEARER (RFC 7628): "n,a=" U "," ^A "host=" H ^A "port=" P ^A "auth=Bearer " T ^A ^A.
QByteArray OAuthBearerResponse(const QString& user, const QString& host, quint16 port, const QString& token);
