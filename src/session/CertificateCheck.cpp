#include "CertificateCheck.h"

#include <QCryptographicHash>
#include <QSslCertificate>
#include <QSslError>
#include <QStringList>

QByteArray CertificateFingerprint(const QSslCertificate& certificate)
{
    return certificate.digest(QCryptographicHash::Sha256).toHex();
}

QString FormatFingerprint(const QByteArray& sha256Hex)
{
    QStringList pairs;
    for (qsizetype i = 0; i + 1 < sha256Hex.size(); i += 2)
        pairs.append(QString::fromLatin1(sha256Hex.mid(i, 2)).toUpper());
    return pairs.join(QLatin1Char(':'));
}

namespace {

QString DescribeCertificateError(const QSslError& error)
{
    switch (error.error()) {
    case QSslError::SelfSignedCertificate:
        return QStringLiteral("Das Zertifikat ist selbst signiert.");
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
        return QStringLiteral("Das Zertifikat stammt nicht von einer vertrauenswürdigen Zertifizierungsstelle.");
    case QSslError::HostNameMismatch:
        return QStringLiteral("Das Zertifikat gilt nicht für diesen Servernamen.");
    case QSslError::CertificateExpired:
        return QStringLiteral("Das Zertifikat ist abgelaufen.");
    case QSslError::CertificateNotYetValid:
        return QStringLiteral("Das Zertifikat ist noch nicht gültig.");
    case QSslError::CertificateRevoked:
        return QStringLiteral("Das Zertifikat wurde widerrufen.");
    case QSslError::NoPeerCertificate:
        return QStringLiteral("Der Server hat kein Zertifikat vorgelegt.");
    default:
        return QStringLiteral("Das Zertifikat wurde nicht anerkannt (%1).").arg(error.errorString());
    }
}

} // namespace

QString DescribeCertificateErrors(const QList<QSslError>& errors)
{
    QStringList reasons;
    for (const QSslError& error : errors) {
        const QString reason = DescribeCertificateError(error);
        if (!reasons.contains(reason))
            reasons.append(reason);
    }
    return reasons.join(QLatin1Char('\n'));
}
