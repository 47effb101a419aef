#pragma once

#include <QList>
#include <QString>
#include <optional>

// How a session protects the connection to the POP3 server.
//   Automatic: port 995 means TLS from the first byte; any other port asks
//              CAPA and upgrades with STLS when the server offers it, else
//              stays plain only with the user's consent.
//   Implicit:  TLS from the first byte ("SSL/TLS").
//   StartTls:  STLS is required before the mailbox name is sent.
//   None:      plain POP3, nothing asked.
enum class ConnectionSecurity { Automatic, Implicit, StartTls, None };

constexpr quint16 Pop3sPort = 995;

// What the user chooses from, in the order of the choice.
QList<ConnectionSecurity> SecurityChoices();
// "Automatisch", "SSL/TLS", "STARTTLS", "Keine".
QString SecurityName(ConnectionSecurity security);
// The stored form, and back; nothing for a text that names no choice.
QString SecuritySettingValue(ConnectionSecurity security);
std::optional<ConnectionSecurity> SecurityFromSettingValue(const QString& value);
// A stored value as the settings hold it: nothing stored means Automatic; a
// value this program never writes (an edited file, a later version) the
// safest mode that can still connect, never the one that allows clear text.
ConnectionSecurity StoredSecurity(const QString& value, qint32 port);

// Whether the connection starts with TLS at once.
bool UsesImplicitTls(ConnectionSecurity security, quint16 port);
