#include "Pop3ServerFixture.h"

#include "DovecotFixture.h"
#include "MailutilsFixture.h"
#include "MaildirFiles.h"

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
