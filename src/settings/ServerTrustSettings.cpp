/*
 * Keeps per-server trust flags and certificate pins in the settings store. Writes always go under
 * the key built from the canonical host. Reads try the canonical, lower-cased and as-typed
 * spellings in that order and take the first value that is not empty. Each write is flushed at
 * once, and SaveFlag removes the key again when the flush fails.
 */
#include "ServerTrustSettings.h"

#include "settings/AppSettings.h"
#include "util/CanonicalHost.h"

#include <QStringList>

namespace {

QString KeyFor(const char* prefix, const QString& host, quint16 port)
{
    // For "CERT_", "localhost" and 995 this gives "CERT_localhost_995".
    return QLatin1String(prefix) + host + QLatin1Char('_') + QString::number(port);
}

// Where an entry about this host may stand, newest form first: the canonical
// host, then the host lower-cased as earlier versions wrote it, then as typed.
QStringList HostsToRead(const QString& host)
{
    QStringList hosts {CanonicalHost(host), host.toLower(), host};
    // Keeps the first occurrences, so the order holds. A host that is already canonical and
    // lower-case is looked up once.
    hosts.removeDuplicates();
    return hosts;
}

// Only exactly "1" counts as set; any other value reads as not set.
const QString Yes = QStringLiteral("1");

// The password's key is the one consent earlier versions stored.
const char* ClearTextPrefix(LogonMethod method)
{
    return method == LogonMethod::OAuth2 ? "CLEARTOKEN_" : "CLEARTEXT_";
}

} // namespace

ServerTrustSettings::ServerTrustSettings(AppSettings& store)
    : store_(store)
{
}

QString ServerTrustSettings::CertificateKey(const QString& host, quint16 port)
{
    return KeyFor("CERT_", CanonicalHost(host), port);
}

QString ServerTrustSettings::EncryptionKey(const QString& host, quint16 port)
{
    return KeyFor("TLS_", CanonicalHost(host), port);
}

QString ServerTrustSettings::ClearTextKey(const QString& host, quint16 port, LogonMethod method)
{
    return KeyFor(ClearTextPrefix(method), CanonicalHost(host), port);
}

QString ServerTrustSettings::Read(const char* prefix, const QString& host, quint16 port) const
{
    for (const QString& spelling : HostsToRead(host)) {
        // An empty value counts as absent, so a blank canonical entry does not hide one under an
        // older spelling.
        const QString value = store_.GetAppSetting(KeyFor(prefix, spelling, port), QString());
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

bool ServerTrustSettings::SaveFlag(const QString& key, const QString& value)
{
    store_.SaveAppSetting(key, value);
    if (store_.Flush())
        return true;
    // Takes the key out of the store again, so this run does not act on a choice the file does not
    // hold.
    store_.RemoveAppSetting(key);
    return false;
}

QByteArray ServerTrustSettings::PinnedCertificate(const QString& host, quint16 port) const
{
    return Read("CERT_", host, port).toLatin1();
}

bool ServerTrustSettings::PinCertificate(const QString& host, quint16 port, const QByteArray& sha256Hex)
{
    return SaveFlag(CertificateKey(host, port), QString::fromLatin1(sha256Hex));
}

bool ServerTrustSettings::KnownToEncrypt(const QString& host, quint16 port) const
{
    // A pinned certificate alone is enough to count as encrypted before.
    return !PinnedCertificate(host, port).isEmpty() || Read("TLS_", host, port) == Yes;
}

void ServerTrustSettings::RememberEncryption(const QString& host, quint16 port)
{
    // Written once, under the canonical key even when an older one is found.
    if (store_.GetAppSetting(EncryptionKey(host, port), QString()) != Yes)
        SaveFlag(EncryptionKey(host, port), Yes);
}

bool ServerTrustSettings::ClearTextAllowed(const QString& host, quint16 port, LogonMethod method) const
{
    return Read(ClearTextPrefix(method), host, port) == Yes;
}

bool ServerTrustSettings::AllowClearText(const QString& host, quint16 port, LogonMethod method)
{
    return SaveFlag(ClearTextKey(host, port, method), Yes);
}
