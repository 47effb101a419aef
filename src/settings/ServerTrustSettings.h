#pragma once

#include "session/ServerTrust.h"

class AppSettings;

// The security memory kept in the settings store, keys per server and port:
//   "CERT_host_port"      the trusted certificate's SHA-256 fingerprint in hex
//   "TLS_host_port"       "1": the server encrypted before
//   "CLEARTEXT_host_port" "1": the user agreed to log on with a password without encryption
//   "CLEARTOKEN_host_port" "1": the same for a logon with a bearer token
// The host in a key is its canonical form (CanonicalHost), so that "LOCALHOST."
// and "localhost", or "0:0:0:0:0:0:0:1" and "::1", are one server. Entries kept
// under the host as typed are read too.
class ServerTrustSettings : public ServerTrust
{
public:
    explicit ServerTrustSettings(AppSettings& store);

    QByteArray PinnedCertificate(const QString& host, quint16 port) const override;
    bool PinCertificate(const QString& host, quint16 port, const QByteArray& sha256Hex) override;
    bool KnownToEncrypt(const QString& host, quint16 port) const override;
    void RememberEncryption(const QString& host, quint16 port) override;
    bool ClearTextAllowed(const QString& host, quint16 port,
                          LogonMethod method = LogonMethod::Password) const override;
    bool AllowClearText(const QString& host, quint16 port, LogonMethod method = LogonMethod::Password) override;

    static QString CertificateKey(const QString& host, quint16 port);
    static QString EncryptionKey(const QString& host, quint16 port);
    static QString ClearTextKey(const QString& host, quint16 port, LogonMethod method = LogonMethod::Password);

private:
    // The entry under the canonical key, or else under an older spelling.
    QString Read(const char* prefix, const QString& host, quint16 port) const;
    // Kept only when it reached the disk: a choice lost at the next start
    // would otherwise hold for this run alone.
    bool SaveFlag(const QString& key, const QString& value);

    AppSettings& store_;
};
