#pragma once

#include <QString>
#include <optional>

constexpr qint32 DefaultPop3Port = 110;
constexpr qint32 LowestPort = 1;
constexpr qint32 HighestPort = 65535;

// A server entry as the user types it: "host", "host:port", an IPv6 address
// in brackets with or without ":port" ("[2001:db8::1]:995", "[::1]"), or a
// bare IPv6 address without port.
struct ServerEntryParts {
    QString host;                  // without brackets
    qint32 port = DefaultPop3Port; // DefaultPop3Port when none was given
    bool portGiven = false;
    QString error;                 // why the entry cannot be used; empty when it can
};

// The port is decimal digits only and lies in 1..65535 (ReadPortNumber): the
// password must never go to a port the user did not name, so "995x", "1e3"
// or " 995" is refused, never read as some port.
ServerEntryParts ReadServerEntry(const QString& entry);

// The entry that reads back as this host and port: the port only when it is
// not 110, an IPv6 address in brackets when a port follows.
QString JoinServerEntry(const QString& host, qint32 port);

// A port as the user names it or the settings keep it: decimal digits only,
// 1 to 65535; nothing for anything else.
std::optional<qint32> ReadPortNumber(QStringView text);

bool IsIpv6Address(const QString& host);
