#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// What the browser's request to the one-shot listener came to, read from its
// bytes alone.
struct RedirectRequest {
    enum class Kind {
        Incomplete,  // the header has not ended yet: wait for more
        TooLarge,    // more than MaxRequestBytes: the connection is dropped
        NotFound,    // not a redirect: "GET /?code=…" or "GET /?error=…"
        WrongState,  // a redirect whose state is not the one this sign-in sent
        Refused,     // the provider's error instead of a code
        Code,        // the code, with the query's items in `values`
    };
    static constexpr qsizetype MaxRequestBytes = 16 * 1024;

    Kind kind = Kind::Incomplete;
    QString error = {};       // Refused: the provider's error and description,
    QString description = {}; // cut short and made safe to show
    QVariantMap values = {};  // Code: every item of the query, decoded
};

// `expectedState` empty: no state is expected, so every redirect is wrong.
RedirectRequest ReadRedirectRequest(const QByteArray& request, const QString& expectedState);
