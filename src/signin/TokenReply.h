#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// The token endpoint's reply (RFC 6749 5.1, 5.2), read from its body alone:
// JSON, or a form as some older endpoints send. Nothing of it is logged: it
// holds the tokens.
struct TokenReply {
    enum class Kind {
        Tokens,   // `values` holds a non-empty access_token
        Refused,  // the endpoint's error and description, cut short and made safe to show
        NoToken,  // neither tokens nor an error
        TooLarge, // more than MaxBytes: no endpoint answers with that much
    };
    static constexpr qsizetype MaxBytes = 1024 * 1024;

    Kind kind = Kind::NoToken;
    QString error = {};
    QString description = {};
    QVariantMap values = {};
};

TokenReply ReadTokenReply(const QByteArray& body);
