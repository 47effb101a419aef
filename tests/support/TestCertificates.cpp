/*
 * Builds the TLS test material by running the openssl command-line tool several times in a fixed
 * order, each time through Run. Run stores the command line and openssl's merged output in error_
 * when a step fails. Create first writes an extension file for the server certificate, then makes
 * the CA, then a signing request for the server key, then signs that request with the CA key and
 * the extension file, and last makes two self-signed pairs. The first failing step ends Create
 * with false, so files from later steps are never made.
 */
#include "TestCertificates.h"

#include <QFile>
#include <QProcess>

namespace {

// Small, fast keys; the tests are about trust, not strength.
const QStringList NewKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
// Used twice: it is written into server.ext for the CA-signed certificate, and passed with -addext
// to the self-signed ones, so all three carry the same subject alternative names.
const QString ServerName = QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost");

} // namespace

bool TestCertificates::Run(const QStringList& arguments)
{
    QProcess openssl;
    // Merged channels make readAll return stderr together with stdout, so the error text holds
    // openssl's own diagnostics.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // A step fails when it has not ended within 30 seconds, did not exit normally, or exited with
    // a non-zero code; errorString adds Qt's view of the process error, for example when the
    // program could not be started.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        error_ = QStringLiteral("openssl %1 failed: %2%3")
                     .arg(arguments.join(QLatin1Char(' ')), openssl.errorString(),
                          QString::fromLocal8Bit(openssl.readAll()));
        return false;
    }
    return true;
}

bool TestCertificates::Create()
{
    // Every path below lies in this folder, so nothing is written or run without it.
    if (!directory_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    // The server certificate's extensions go into a file because x509 -req reads them through
    // -extfile, while the req calls take theirs with -addext.
    QFile extensions(Path(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly)
        || extensions.write((ServerName + QStringLiteral("\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n"))
                                .toLatin1())
            < 0) {
        error_ = QStringLiteral("cannot write server.ext");
        return false;
    }
    extensions.close();

    // -x509 makes req write a self-signed certificate instead of a request; the CA and both
    // self-signed certificates start from this list.
    const QStringList request = {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-days"),
                                 QStringLiteral("2")};
    if (!Run(request + NewKey
             + QStringList {QStringLiteral("-keyout"), Path(QStringLiteral("ca.key")), QStringLiteral("-out"), CaFile(),
                            QStringLiteral("-subj"), QStringLiteral("/CN=Mailvane Test CA"), QStringLiteral("-addext"),
                            QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                            QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}))
        return false;
    // Without -x509 this writes only a signing request, which the next step turns into the
    // CA-signed certificate.
    if (!Run(QStringList {QStringLiteral("req")} + NewKey
             + QStringList {QStringLiteral("-keyout"), SignedKey(), QStringLiteral("-out"),
                            Path(QStringLiteral("signed.csr")), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}))
        return false;
    // -CAcreateserial lets openssl create the serial-number file beside the CA, since the fresh
    // folder has none yet.
    if (!Run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), Path(QStringLiteral("signed.csr")),
              QStringLiteral("-CA"), CaFile(), QStringLiteral("-CAkey"), Path(QStringLiteral("ca.key")),
              QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-out"),
              SignedFile(), QStringLiteral("-extfile"), extensions.fileName()}))
        return false;
    // Two separate self-signed certificates for the same address, each with its own key.
    for (int which : {1, 2}) {
        if (!Run(request + NewKey
                 + QStringList {QStringLiteral("-keyout"), SelfSignedKey(which), QStringLiteral("-out"),
                                SelfSignedFile(which), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                QStringLiteral("-addext"), ServerName}))
            return false;
    }
    return true;
}
