/*
 * Builds the keys under which an account's password and OAuth2 refresh token live in a
 * PasswordStore, each a current key plus a legacy one, and reads, writes and removes secrets
 * through both. ReadSecret moves a secret found only under the legacy key to the current one;
 * WriteSecret and RemoveSecret also clear the legacy copy.
 */
#include "SecretKeys.h"

#include <QUrl>

namespace {

const QString LegacyTokenPrefix = QStringLiteral("OAuth2 ");

QString CurrentKey(const QString& mailbox, const QString& host, qint32 port, QLatin1String kind)
{
    return QStringLiteral("pop3://") + QString::fromLatin1(QUrl::toPercentEncoding(mailbox)) + QLatin1Char('@')
        + QString::fromLatin1(QUrl::toPercentEncoding(host)) + QLatin1Char(':') + QString::number(port)
        + QLatin1Char('/') + kind;
}

// "mailbox@host:port" reads back as one account only while the host has no
// "@": the mailbox may have one ("anna@example.org"), and then the last "@"
// parts it from the host.
QString LegacyKey(const QString& mailbox, const QString& host, qint32 port)
{
    if (host.contains(QLatin1Char('@')))
        return {};
    return mailbox + QLatin1Char('@') + host + QLatin1Char(':') + QString::number(port);
}

} // namespace

SecretKey PasswordSecretKey(const QString& mailbox, const QString& host, qint32 port)
{
    // A mailbox named "OAuth2 …" had its password where another mailbox's
    // refresh token was kept.
    const bool sharedWithToken = mailbox.startsWith(LegacyTokenPrefix);
    // Example: the legacy token key of mailbox "x" is "OAuth2 x@host:port", which is also what the
    // legacy password key of mailbox "OAuth2 x" would be.
    return {CurrentKey(mailbox, host, port, QLatin1String("password")),
            sharedWithToken ? QString() : LegacyKey(mailbox, host, port)};
}

SecretKey RefreshTokenSecretKey(const QString& mailbox, const QString& host, qint32 port)
{
    const QString legacy = LegacyKey(mailbox, host, port);
    return {CurrentKey(mailbox, host, port, QLatin1String("oauth2-refresh-token")),
            legacy.isEmpty() ? QString() : LegacyTokenPrefix + legacy};
}

PasswordStore::Result ReadSecret(PasswordStore& store, const SecretKey& key, QString& secret)
{
    const PasswordStore::Result current = store.Read(key.current, secret);
    // A store that answers Unavailable is not asked again under the legacy key.
    if (current != PasswordStore::Result::NotFound || key.legacy.isEmpty())
        return current;
    const PasswordStore::Result legacy = store.Read(key.legacy, secret);
    // The legacy entry is removed only once the current write succeeded, so a failure leaves the
    // secret where it was; the result is the legacy read's.
    if (legacy == PasswordStore::Result::Ok && store.Write(key.current, secret) == PasswordStore::Result::Ok)
        store.Remove(key.legacy);
    return legacy;
}

void ReadSecretLater(PasswordStore& store, const SecretKey& key, QObject* context, PasswordStore::ReadDone done)
{
    // Unlike ReadSecret, nothing is moved to the current key. The store is captured by reference
    // and must outlive both reads.
    store.ReadLater(key.current, context, [&store, key, context, done](PasswordStore::Result result, const QString& secret) {
        if (result != PasswordStore::Result::NotFound || key.legacy.isEmpty())
            done(result, secret);
        else
            store.ReadLater(key.legacy, context, done);
    });
}

PasswordStore::Result WriteSecret(PasswordStore& store, const SecretKey& key, const QString& secret)
{
    const PasswordStore::Result written = store.Write(key.current, secret);
    if (written == PasswordStore::Result::Ok && !key.legacy.isEmpty())
        store.Remove(key.legacy);
    return written;
}

PasswordStore::Result RemoveSecret(PasswordStore& store, const SecretKey& key)
{
    const PasswordStore::Result current = store.Remove(key.current);
    const PasswordStore::Result legacy =
        key.legacy.isEmpty() ? PasswordStore::Result::NotFound : store.Remove(key.legacy);
    // NotFound counts as success: only an unavailable store is reported.
    const bool unavailable =
        current == PasswordStore::Result::Unavailable || legacy == PasswordStore::Result::Unavailable;
    return unavailable ? PasswordStore::Result::Unavailable : PasswordStore::Result::Ok;
}
