#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QSslCertificate;
class QSslError;

// SHA-256 of the certificate's DER form, lower-case hex.
QByteArray CertificateFingerprint(const QSslCertificate& certificate);
// "AB:CD:..." for showing to the user.
QString FormatFingerprint(const QByteArray& sha256Hex);
// What was wrong with the certificate, in the interface's language, one
// reason per line.
QString DescribeCertificateErrors(const QList<QSslError>& errors);
