/*
 * Builds the base64 initial responses. PLAIN starts with a NUL for the empty authorization
 * identity. The two OAuth mechanisms separate their fields with ^A and end with two of them.
 */
#include "SaslResponses.h"

namespace {

// RFC 5801: in a GS2 header "," and "=" of the name are written =2C and =3D.
QByteArray Gs2Name(const QString& user)
{
    QByteArray name = user.toUtf8();
    // "=" is escaped before ",", so the "=" of "=2C" is not escaped again: "a,b=c" gives
    // "a=2Cb=3Dc".
    name.replace("=", "=3D");
    name.replace(",", "=2C");
    return name;
}

} // namespace

QByteArray PlainResponse(const QString& user, const QString& password)
{
    return (QByteArray(1, '\0') + user.toUtf8() + '\0' + password.toUtf8()).toBase64();
}

QByteArray XOAuth2Response(const QString& user, const QString& token)
{
    return ("user=" + user.toUtf8() + "\x01" "auth=Bearer " + token.toUtf8() + "\x01\x01").toBase64();
}

QByteArray OAuthBearerResponse(const QString& user, const QString& host, quint16 port, const QString& token)
{
    return ("n,a=" + Gs2Name(user) + ",\x01" "host=" + host.toUtf8() + "\x01" "port=" + QByteArray::number(port)
            + "\x01" "auth=Bearer " + token.toUtf8() + "\x01\x01")
        .toBase64();
}
