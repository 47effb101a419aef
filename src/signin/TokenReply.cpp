/*
 * Parses a token endpoint's reply body into a TokenReply. A JSON object is taken as it is;
 * anything else is read as a form-encoded query. The resulting map is checked for an error before
 * it is checked for an access token.
 */
#include "TokenReply.h"

#include "util/WireText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

TokenReply ReadTokenReply(const QByteArray& body)
{
    using Kind = TokenReply::Kind;
    if (body.size() > TokenReply::MaxBytes)
        return {.kind = Kind::TooLarge};
    QVariantMap values;
    const QJsonDocument json = QJsonDocument::fromJson(body);
    if (json.isObject()) {
        values = json.object().toVariantMap();
    } else {
        // In the form case a repeated key keeps its last value, because insert replaces.
        for (const auto& [key, item] : QUrlQuery(QString::fromUtf8(body)).queryItems(QUrl::FullyDecoded))
            values.insert(key, item);
    }
    if (values.contains(QStringLiteral("error")))
        return {.kind = Kind::Refused,
                .error = PrintableText(values.value(QStringLiteral("error")).toString().left(100)),
                .description = PrintableText(values.value(QStringLiteral("error_description")).toString().left(300))};
    if (values.value(QStringLiteral("access_token")).toString().isEmpty())
        return {.kind = Kind::NoToken};
    return {.kind = Kind::Tokens, .values = values};
}
