#pragma once

#include <QString>

// The one spelling of a server's host under which what the program remembers
// about it is kept: an IP address in its usual form (IPv4 dotted, IPv6
// compressed in lower case, an IPv4 address mapped into IPv6 as IPv4), a name
// in lower case without the dot that may end a fully qualified name. Spellings
// of the same address or name give the same text; a text already in this form
// gives itself, so what was kept under it before is still found.
QString CanonicalHost(const QString& host);
