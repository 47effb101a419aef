#pragma once

#include "Pop3ServerFixture.h"

#include <QProcess>
#include <QTemporaryDir>

// A throwaway pop3d of GNU Mailutils on 127.0.0.1 at a free port, in daemon
// mode in the foreground, with its own configuration file and a maildir in a
// temporary directory. No system user is needed: the account lives in a
// virtual domain's password file of the fixture, so the mailbox name has a
// domain part. Runs as root only: pop3d always switches to the group "mail".
class MailutilsFixture : public Pop3ServerFixture
{
public:
    MailutilsFixture();
    ~MailutilsFixture() override;

    static QString Pop3dBinary();

    QString Name() const override { return QStringLiteral("Mailutils"); }
    QString WhyUnavailable() const override;
    bool Start(const QList<GeneratedMessage>& messages) override;
    void Stop() override;
    void UseTls(const QString& certificateFile, const QString& keyFile) override;
    bool Restart() override;

    quint16 Port() const override { return port_; }
    quint16 TlsPort() const override { return tlsPort_; }
    QString User() const override { return QStringLiteral("mailvane@mailvane.test"); }
    QString Password() const override { return QStringLiteral("Geheim123"); }
    QString ErrorText() const override { return error_; }
    // The maildrop of a virtual domain's user is INBOX in its home folder.
    QString MaildirPath() const override { return root_ + QStringLiteral("/home/INBOX"); }

    int EndConnections() override;
    // The session transcripts ("C: ...", "S: ...") and the server's notes.
    QString LogText() const override;

private:
    bool WriteConfiguration();
    bool Launch();

    QTemporaryDir temporary_;
    QString root_;
    QProcess process_;
    quint16 port_ = 0;
    quint16 tlsPort_ = 0;
    QString certificateFile_;
    QString keyFile_;
    QString error_;
};
