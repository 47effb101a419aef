#pragma once

#include <QByteArray>
#include <QtGlobal>

// What identifies a message beyond one POP3 session: message numbers are
// valid only until the connection ends, the unique id (UIDL, RFC 1939) and
// the listed size are not. The id is empty when the server named none.
struct MessageIdentity {
    QByteArray uniqueId;
    qint64 size = -1;

    bool operator==(const MessageIdentity&) const = default;
};
