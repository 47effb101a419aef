#pragma once

#include <QString>
#include <QTemporaryDir>

// Certificates made with openssl for TLS tests, all for 127.0.0.1: a test CA,
// a server certificate signed by it, and two self-signed ones that no one
// vouches for. Files live in a temporary folder for the object's lifetime.
class TestCertificates
{
public:
    // Runs openssl; on failure ErrorText() says why.
    bool Create();

    QString CaFile() const { return Path("ca.pem"); }
    QString SignedFile() const { return Path("signed.pem"); }
    QString SignedKey() const { return Path("signed.key"); }
    QString SelfSignedFile(int which) const { return Path(QStringLiteral("self%1.pem").arg(which)); }
    QString SelfSignedKey(int which) const { return Path(QStringLiteral("self%1.key").arg(which)); }
    QString ErrorText() const { return error_; }

private:
    QString Path(const QString& name) const { return directory_.filePath(name); }
    bool Run(const QStringList& arguments);

    QTemporaryDir directory_;
    QString error_;
};
