/*
 * Reads the raw bytes of a browser's request to the local listener and sorts it into one
 * RedirectRequest kind. The checks run in a fixed order: size, end of header, request line and
 * query, state, then error or code. Size comes first, so an oversized request is TooLarge even
 * before its header has ended.
 */
#include "RedirectRequest.h"

#include "util/WireText.h"

#include <QUrl>
#include <QUrlQuery>

RedirectRequest ReadRedirectRequest(const QByteArray& request, const QString& expectedState)
{
    using Kind = RedirectRequest::Kind;
    if (request.size() > RedirectRequest::MaxRequestBytes)
        return {.kind = Kind::TooLarge};
    if (!request.contains("\r\n\r\n"))
        return {.kind = Kind::Incomplete};
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    // A request line that is not exactly three words split at single spaces gives an empty URL.
    // Its empty path then fails the "/" check below.
    const QUrl target = requestLine.size() == 3 ? QUrl::fromEncoded(requestLine.at(1)) : QUrl();
    const QUrlQuery query(target);
    if (requestLine.value(0) != "GET" || target.path() != QLatin1String("/")
        || (query.queryItemValue(QStringLiteral("code")).isEmpty() && !query.hasQueryItem(QStringLiteral("error"))))
        return {.kind = Kind::NotFound};
    const auto value = [&](const char* key) { return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded); };
    // The error redirect is checked against the state as well, so Refused only ever comes with the
    // state this sign-in sent. The comparison is exact and uses the decoded value.
    if (expectedState.isEmpty() || value("state") != expectedState)
        return {.kind = Kind::WrongState};
    if (query.hasQueryItem(QStringLiteral("error")))
        return {.kind = Kind::Refused,
                .error = PrintableText(value("error").left(100)),
                .description = PrintableText(value("error_description").left(300))};
    // A key given twice counts once, as checked above: the first. (Taking
    // the last would hand on a state or a code other than the one checked.)
    RedirectRequest redirect {.kind = Kind::Code};
    for (const auto& [key, item] : query.queryItems(QUrl::FullyDecoded)) {
        if (!redirect.values.contains(key))
            redirect.values.insert(key, item);
    }
    return redirect;
}
