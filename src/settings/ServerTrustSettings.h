#pragma once

#include "session/ServerTrust.h"

class AppSettings;

// The security memory kept in the settings store, keys per server and port:
//   "CERT_host_port"      the trusted certificate's SHA-256 fingerprint in hex
//   "TLS_host_port"       "1": the server encrypted before
//   "CLEARTEXT_host_port" "1": the user agreed to log on without encryption
class ServerTrustSettings : public ServerTrust
{
public:
    explicit ServerTrustSettings(AppSettings& store);

    QByteArray PinnedCertificate(const QString& host, quint16 port) const override;
    bool PinCertificate(const QString& host, quint16 port, const QByteArray& sha256Hex) override;
    bool KnownToEncrypt(const QString& host, quint16 port) const override;
    void RememberEncryption(const QString& host, quint16 port) override;
    bool ClearTextAllowed(const QString& host, quint16 port) const override;
    bool AllowClearText(const QString& host, quint16 port) override;

    static QString CertificateKey(const QString& host, quint16 port);
    static QString EncryptionKey(const QString& host, quint16 port);
    static QString ClearTextKey(const QString& host, quint16 port);

private:
    // Kept only when it reached the disk: a choice lost at the next start
    // would otherwise hold for this run alone.
    bool SaveFlag(const QString& key, const QString& value);

    AppSettings& store_;
};
