/*
 * Holds the server-trust memory for tests: certificate pins, hosts known to encrypt, and
 * clear-text consents. Each is stored in a public container under "host:port", with the host
 * passed through CanonicalHost first. Setting writable to false makes every storing call except
 * RememberEncryption return false without storing anything.
 */
#pragma once

#include "session/ServerTrust.h"
#include "util/CanonicalHost.h"

#include <QMap>
#include <QSet>

// The security memory kept in memory, by "host:port" with the host in its
// canonical form, as the settings store keys it.
class MemoryServerTrust : public ServerTrust
{
public:
    QByteArray PinnedCertificate(const QString& host, quint16 port) const override { return pins.value(Key(host, port)); }
    bool PinCertificate(const QString& host, quint16 port, const QByteArray& sha256Hex) override
    {
        if (!writable)
            return false;
        pins.insert(Key(host, port), sha256Hex);
        return true;
    }
    bool KnownToEncrypt(const QString& host, quint16 port) const override
    {
        // A pinned certificate also counts as proof of encryption, so a host that only has a pin
        // reports true here.
        return pins.contains(Key(host, port)) || encrypting.contains(Key(host, port));
    }
    // This call ignores writable and always stores.
    void RememberEncryption(const QString& host, quint16 port) override { encrypting.insert(Key(host, port)); }
    bool ClearTextAllowed(const QString& host, quint16 port, LogonMethod method = LogonMethod::Password) const override
    {
        return Consents(method).contains(Key(host, port));
    }
    bool AllowClearText(const QString& host, quint16 port, LogonMethod method = LogonMethod::Password) override
    {
        if (!writable)
            return false;
        Consents(method).insert(Key(host, port));
        return true;
    }
    // The host is canonicalised, so two spellings that CanonicalHost maps to the same form share
    // one entry.
    static QString Key(const QString& host, quint16 port) { return CanonicalHost(host) + QLatin1Char(':') + QString::number(port); }

    QMap<QString, QByteArray> pins;
    QSet<QString> encrypting;
    QSet<QString> clearText;          // for a password
    QSet<QString> clearTextForTokens; // for a bearer token
    bool writable = true;

private:
    // OAuth2 uses the token set; every other logon method shares the password set. A consent given
    // for one kind therefore does not answer for the other.
    QSet<QString>& Consents(LogonMethod method) { return method == LogonMethod::OAuth2 ? clearTextForTokens : clearText; }
    const QSet<QString>& Consents(LogonMethod method) const
    {
        return method == LogonMethod::OAuth2 ? clearTextForTokens : clearText;
    }
};
