/*
 * Turns a server certificate, and the errors its check found, into what the user is shown. It
 * gives the SHA-256 fingerprint as hex, the same hex as colon-separated upper-case pairs, and one
 * translated reason per line. Several verification errors map to one reason, and
 * DescribeCertificateErrors drops repeated reasons, so each appears once.
 */
#include "CertificateCheck.h"

#include <QCryptographicHash>
#include <QSslCertificate>
#include <QSslError>
#include <QStringList>
#include <QCoreApplication>

namespace {

// The context of these texts in the translation (translations/).
struct CertificateTexts
{
    Q_DECLARE_TR_FUNCTIONS(CertificateTexts)
};

} // namespace

QByteArray CertificateFingerprint(const QSslCertificate& certificate)
{
    // toHex yields lower-case hex, 64 characters for a SHA-256 digest.
    return certificate.digest(QCryptographicHash::Sha256).toHex();
}

QString FormatFingerprint(const QByteArray& sha256Hex)
{
    QStringList pairs;
    // Steps two characters at a time, so "0a1f" gives "0A:1F". A trailing odd character is
    // dropped, and empty input gives an empty string.
    for (qsizetype i = 0; i + 1 < sha256Hex.size(); i += 2)
        pairs.append(QString::fromLatin1(sha256Hex.mid(i, 2)).toUpper());
    return pairs.join(QLatin1Char(':'));
}

namespace {

QString DescribeCertificateError(const QSslError& error)
{
    switch (error.error()) {
    case QSslError::SelfSignedCertificate:
        return CertificateTexts::tr("Das Zertifikat ist selbst signiert.");
    // Each of these means the chain does not lead to a known authority, so they share one text and
    // later collapse into one line.
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
        return CertificateTexts::tr("Das Zertifikat stammt nicht von einer vertrauenswürdigen Zertifizierungsstelle.");
    case QSslError::HostNameMismatch:
        return CertificateTexts::tr("Das Zertifikat gilt nicht für diesen Servernamen.");
    case QSslError::CertificateExpired:
        return CertificateTexts::tr("Das Zertifikat ist abgelaufen.");
    case QSslError::CertificateNotYetValid:
        return CertificateTexts::tr("Das Zertifikat ist noch nicht gültig.");
    case QSslError::CertificateRevoked:
        return CertificateTexts::tr("Das Zertifikat wurde widerrufen.");
    case QSslError::NoPeerCertificate:
        return CertificateTexts::tr("Der Server hat kein Zertifikat vorgelegt.");
    default:
        // Any other error keeps Qt's own error string in parentheses, so an unlisted case still
        // says something.
        return CertificateTexts::tr("Das Zertifikat wurde nicht anerkannt (%1).").arg(error.errorString());
    }
}

} // namespace

QString DescribeCertificateErrors(const QList<QSslError>& errors)
{
    QStringList reasons;
    for (const QSslError& error : errors) {
        const QString reason = DescribeCertificateError(error);
        // Repeats are found by their text: a chain reporting both UnableToGetIssuerCertificate and
        // CertificateUntrusted yields one line.
        if (!reasons.contains(reason))
            reasons.append(reason);
    }
    return reasons.join(QLatin1Char('\n'));
}
