#include "ServerTrustSettings.h"

#include "settings/AppSettings.h"

namespace {

QString KeyFor(const char* prefix, const QString& host, quint16 port)
{
    return QLatin1String(prefix) + host.toLower() + QLatin1Char('_') + QString::number(port);
}

const QString Yes = QStringLiteral("1");

} // namespace

ServerTrustSettings::ServerTrustSettings(AppSettings& store)
    : store_(store)
{
}

QString ServerTrustSettings::CertificateKey(const QString& host, quint16 port)
{
    return KeyFor("CERT_", host, port);
}

QString ServerTrustSettings::EncryptionKey(const QString& host, quint16 port)
{
    return KeyFor("TLS_", host, port);
}

QString ServerTrustSettings::ClearTextKey(const QString& host, quint16 port)
{
    return KeyFor("CLEARTEXT_", host, port);
}

bool ServerTrustSettings::SaveFlag(const QString& key, const QString& value)
{
    store_.SaveAppSetting(key, value);
    if (store_.Flush())
        return true;
    store_.RemoveAppSetting(key);
    return false;
}

QByteArray ServerTrustSettings::PinnedCertificate(const QString& host, quint16 port) const
{
    return store_.GetAppSetting(CertificateKey(host, port), QString()).toLatin1();
}

bool ServerTrustSettings::PinCertificate(const QString& host, quint16 port, const QByteArray& sha256Hex)
{
    return SaveFlag(CertificateKey(host, port), QString::fromLatin1(sha256Hex));
}

bool ServerTrustSettings::KnownToEncrypt(const QString& host, quint16 port) const
{
    return !PinnedCertificate(host, port).isEmpty() || store_.GetAppSetting(EncryptionKey(host, port), QString()) == Yes;
}

void ServerTrustSettings::RememberEncryption(const QString& host, quint16 port)
{
    if (store_.GetAppSetting(EncryptionKey(host, port), QString()) != Yes)
        SaveFlag(EncryptionKey(host, port), Yes);
}

bool ServerTrustSettings::ClearTextAllowed(const QString& host, quint16 port) const
{
    return store_.GetAppSetting(ClearTextKey(host, port), QString()) == Yes;
}

bool ServerTrustSettings::AllowClearText(const QString& host, quint16 port)
{
    return SaveFlag(ClearTextKey(host, port), Yes);
}
