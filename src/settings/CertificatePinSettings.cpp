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

void CertificatePinSettings::PinCertificate(const QString& host, quint16 port, const QByteArray& sha256Hex)
{
    store_.SaveAppSetting(KeyFor(host, port), QString::fromLatin1(sha256Hex));
    store_.Flush();
}
