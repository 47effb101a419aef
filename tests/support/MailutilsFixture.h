#pragma once

#include "Pop3ServerFixture.h"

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

    QString User() const override { return QStringLiteral("mailvane@mailvane.test"); }
    // The maildrop of a virtual domain's user is INBOX in its home folder.
    QString MaildirPath() const override { return root_ + QStringLiteral("/home/INBOX"); }
    // LogText(): the session transcripts ("C: ...", "S: ...") and the
    // server's notes.

private:
    bool WriteConfiguration();
    bool Launch() override;

    QTemporaryDir temporary_;
};
