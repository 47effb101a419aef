#include "CertificatePinSettings.h"

#include "settings/AppSettings.h"

CertificatePinSettings::CertificatePinSettings(AppSettings& store)
    : store_(store)
{
}

QString CertificatePinSettings::KeyFor(const QString& host, quint16 port)
{
    return QStringLiteral("CERT_") + host.toLower() + QLatin1Char('_') + QString::number(port);
}

QByteArray CertificatePinSettings::PinnedCertificate(const QString& host, quint16 port) const
{
    return store_.GetAppSetting(KeyFor(host, port), QString()).toLatin1();
}

bool CertificatePinSettings::PinCertificate(const QString& host, quint16 port, const QByteArray& sha256Hex)
{
    // Trusted only when it is kept: a choice that is lost at the next start
    // would otherwise hold for this run alone.
    const QString key = KeyFor(host, port);
    store_.SaveAppSetting(key, QString::fromLatin1(sha256Hex));
    if (store_.Flush())
        return true;
    store_.RemoveAppSetting(key);
    return false;
}
