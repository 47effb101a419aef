/*
 * Parses the server field into a host and a port, and joins them back. ReadServerEntry tries a
 * bracketed IPv6 address, then a bare IPv6 address, then a split at the first colon. Every port
 * goes through ReadPortNumber, and any failure leaves a translated message in parts.error.
 * JoinServerEntry is the inverse and puts brackets around a host with a colon when a port follows.
 */
#include "ServerEntry.h"

#include "util/ReadDecimal.h"
#include "util/WireText.h"

#include <QCoreApplication>
#include <QHostAddress>

namespace {

// The context of these texts in the translation (translations/).
struct ServerEntryTexts
{
    Q_DECLARE_TR_FUNCTIONS(ServerEntryTexts)
};

QString PortRangeError(QStringView portText)
{
    // At most 40 characters of the typed port are quoted, made printable, so a long input cannot
    // swamp the message.
    return ServerEntryTexts::tr("Die Portnummer „%1“ ist ungültig. Erlaubt sind die Ports 1 bis 65535.")
        .arg(PrintableText(portText.toString().left(40)));
}

void ReadPort(QStringView portText, ServerEntryParts& parts)
{
    // On failure, port stays DefaultPop3Port and portGiven stays false, so callers must check
    // error.
    const auto port = ReadPortNumber(portText);
    if (!port) {
        parts.error = PortRangeError(portText);
        return;
    }
    parts.port = *port;
    parts.portGiven = true;
}

} // namespace

std::optional<qint32> ReadPortNumber(QStringView text)
{
    const auto port = ReadDecimalInt32(text);
    // Out of range, for example 0 or 65536, gives nothing.
    if (!port || *port < LowestPort || *port > HighestPort)
        return std::nullopt;
    return port;
}

bool IsIpv6Address(const QString& host)
{
    QHostAddress address;
    // The colon test comes first, so a host name or an IPv4 address is never taken as IPv6 here.
    return host.contains(QLatin1Char(':')) && address.setAddress(host)
        && address.protocol() == QAbstractSocket::IPv6Protocol;
}

ServerEntryParts ReadServerEntry(const QString& entry)
{
    ServerEntryParts parts;
    if (entry.startsWith(QLatin1Char('['))) {
        // For "[::1]:995", close is 4, host is "::1" and rest is ":995".
        const qsizetype close = entry.indexOf(QLatin1Char(']'));
        if (close < 0) {
            parts.error = ServerEntryTexts::tr("Die IPv6-Adresse im Servernamen ist nicht mit „]“ abgeschlossen. "
                                               "Beispiel: [2001:db8::1]:995");
            return parts;
        }
        parts.host = entry.mid(1, close - 1);
        if (!IsIpv6Address(parts.host)) {
            parts.error = ServerEntryTexts::tr("„%1“ in eckigen Klammern ist keine IPv6-Adresse. "
                                               "Beispiel: [2001:db8::1]:995")
                              .arg(PrintableText(parts.host.left(60)));
            parts.host.clear();
            return parts;
        }
        const QStringView rest = QStringView(entry).mid(close + 1);
        // "[::1]" with nothing after keeps the default port.
        if (rest.isEmpty())
            return parts;
        if (!rest.startsWith(QLatin1Char(':'))) {
            parts.error = ServerEntryTexts::tr("Nach der IPv6-Adresse in eckigen Klammern darf nur ein Doppelpunkt mit "
                                               "der Portnummer folgen. Beispiel: [2001:db8::1]:995");
            return parts;
        }
        ReadPort(rest.mid(1), parts);
        return parts;
    }
    // A bare "2001:db8::1" would otherwise be split at its first colon. It is taken whole with the
    // default port, so an IPv6 host can only carry a port inside brackets.
    if (IsIpv6Address(entry)) {
        parts.host = entry;
        return parts;
    }
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        parts.host = entry;
        return parts;
    }
    // "pop.example.org:995" gives the host "pop.example.org" and the port text "995".
    parts.host = entry.left(colon);
    ReadPort(QStringView(entry).mid(colon + 1), parts);
    return parts;
}

QString JoinServerEntry(const QString& host, qint32 port)
{
    // A host with a colon is written in brackets whenever a port follows, so
    // that the entry reads back as it was.
    if (port == DefaultPop3Port)
        return host;
    // For ("::1", 995) this gives "[::1]:995". For ("::1", 110) the earlier return gives "::1",
    // which reads back through the bare IPv6 branch.
    const QString shownHost = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return shownHost + QLatin1Char(':') + QString::number(port);
}
