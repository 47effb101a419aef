#pragma once

#include "session/CertificatePins.h"

class AppSettings;

// Trusted certificates kept in the settings store, one key per server and
// port ("CERT_host_port"), the value the SHA-256 fingerprint in hex.
class CertificatePinSettings : public CertificatePins
{
public:
    explicit CertificatePinSettings(AppSettings& store);

    QByteArray PinnedCertificate(const QString& host, quint16 port) const override;
    bool PinCertificate(const QString& host, quint16 port, const QByteArray& sha256Hex) override;

    static QString KeyFor(const QString& host, quint16 port);

private:
    AppSettings& store_;
};
