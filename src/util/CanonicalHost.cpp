/*
 * Reduces a host text to one spelling: addresses parsed by QHostAddress and written back in its
 * usual form, names lowered with one trailing dot dropped.
 */
#include "CanonicalHost.h"

#include <QHostAddress>

namespace {

// "::ffff:192.0.2.1": the IPv4 server, as an IPv6 socket names it.
bool IsMappedIpv4(const QHostAddress& address)
{
    if (address.protocol() != QHostAddress::IPv6Protocol)
        return false;
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    // The first ten bytes must be zero and the next two 0xff, the prefix of an IPv4 address mapped
    // into IPv6.
    for (int i = 0; i < 10; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return bytes[10] == 0xff && bytes[11] == 0xff;
}

} // namespace

QString CanonicalHost(const QString& host)
{
    QHostAddress address;
    if (address.setAddress(host)) {
        if (IsMappedIpv4(address))
            return QHostAddress(address.toIPv4Address()).toString();
        return address.toString();
    }
    QString name = host.toLower();
    // The size check keeps a lone "." as it is; "Host." becomes "host".
    if (name.size() > 1 && name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name;
}
