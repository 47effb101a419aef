#pragma once

#include "session/LogonMethod.h"

#include <QByteArray>
#include <QString>

// What the program remembers about the security of one server and port:
//   - the certificate the user chose to trust, by its SHA-256 fingerprint
//     (lower-case hex); a pinned server is accepted with that certificate
//     and no other;
//   - that the server encrypted before (it offered STLS, or a TLS handshake
//     with it succeeded), so that a later plain answer is an attack rather
//     than the server's way;
//   - the user's consent to log on without encryption, per logon method: a
//     "yes" to sending a password in the clear is no "yes" to sending a
//     bearer token, which opens the mailbox by itself.
class ServerTrust
{
public:
    virtual ~ServerTrust() = default;

    virtual QByteArray PinnedCertificate(const QString& host, quint16 port) const = 0;
    // False when the choice could not be stored.
    virtual bool PinCertificate(const QString& host, quint16 port, const QByteArray& sha256Hex) = 0;

    virtual bool KnownToEncrypt(const QString& host, quint16 port) const = 0;
    virtual void RememberEncryption(const QString& host, quint16 port) = 0;

    virtual bool ClearTextAllowed(const QString& host, quint16 port,
                                  LogonMethod method = LogonMethod::Password) const = 0;
    // False when the consent could not be stored.
    virtual bool AllowClearText(const QString& host, quint16 port, LogonMethod method = LogonMethod::Password) = 0;
};
