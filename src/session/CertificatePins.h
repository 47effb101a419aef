#pragma once

#include <QByteArray>
#include <QString>

// Certificates the user chose to trust for one server and port, by their
// SHA-256 fingerprint (lower-case hex). A pinned server is accepted with that
// certificate and no other.
class CertificatePins
{
public:
    virtual ~CertificatePins() = default;
    virtual QByteArray PinnedCertificate(const QString& host, quint16 port) const = 0;
    // False when the choice could not be stored.
    virtual bool PinCertificate(const QString& host, quint16 port, const QByteArray& sha256Hex) = 0;
};
