#include "Pop3ServerFixture.h"

#include "DovecotFixture.h"
#include "MailutilsFixture.h"
#include "MaildirFiles.h"
#include "ServerProcess.h"

#include <QFile>

Pop3ServerFixture::Pop3ServerFixture(QString logFile, QByteArray connectionCommand)
    : logFile_(std::move(logFile))
    , connectionCommand_(std::move(connectionCommand))
{
}

void Pop3ServerFixture::Stop()
{
    StopServerProcess(process_);
}

void Pop3ServerFixture::UseTls(const QString& certificateFile, const QString& keyFile)
{
    certificateFile_ = certificateFile;
    keyFile_ = keyFile;
}

bool Pop3ServerFixture::Restart()
{
    Stop();
    return Launch();
}

QString Pop3ServerFixture::LogText() const
{
    QFile log(root_ + QLatin1Char('/') + logFile_);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

int Pop3ServerFixture::EndConnections()
{
    return KillChildProcesses(process_.processId(), connectionCommand_);
}

bool Pop3ServerFixture::WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QList<int> Pop3ServerFixture::RemainingSequences() const
{
    return ReadMaildir(MaildirPath()).keys();
}

QHash<int, qint64> Pop3ServerFixture::StoredSizes() const
{
    QHash<int, qint64> sizes;
    const QMap<int, QByteArray> stored = ReadMaildir(MaildirPath());
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        sizes.insert(it.key(), it.value().size() + it.value().count('\n'));
    return sizes;
}

QStringList Pop3ServerNames()
{
    return {QStringLiteral("Dovecot"), QStringLiteral("Mailutils")};
}

std::unique_ptr<Pop3ServerFixture> MakePop3Server(const QString& name)
{
    if (name == QStringLiteral("Mailutils"))
        return std::make_unique<MailutilsFixture>();
    return std::make_unique<DovecotFixture>();
}
