#pragma once

#include "Pop3ServerFixture.h"

#include <QDateTime>
#include <QList>
#include <QTemporaryDir>

// A throwaway Dovecot POP3 server on 127.0.0.1 at a free port: its own
// configuration, runtime and state folders in a temporary directory, a
// passwd-file with a plain password, one maildir (and a further one for each
// mailbox added). Works as root (mail owned by "nobody") and as an ordinary
// user (Dovecot then runs entirely as that user).
class DovecotFixture : public Pop3ServerFixture
{
public:
    DovecotFixture();
    ~DovecotFixture() override;

    static QString DovecotBinary();

    QString Name() const override { return QStringLiteral("Dovecot"); }
    bool Start(const QList<GeneratedMessage>& messages) override { return Start(messages, {}); }
    // With the configuration and maildir in `directory` (a temporary one when empty).
    bool Start(const QList<GeneratedMessage>& messages, const QString& directory);
    // Before Start: bearer tokens too (AUTH XOAUTH2 and OAUTHBEARER), checked
    // by Dovecot itself as JWTs signed with HS256 and `key`, for the user
    // named in their "sub". See SignedToken.
    void UseOAuth2(const QByteArray& key) { oauth2Key_ = key; }
    // A JWT for `user` that Dovecot accepts until `expires` (any user name
    // reaches the one maildir); `padding` lengthens it (a claim of that many
    // characters).
    QString SignedToken(const QString& user, const QDateTime& expires, int padding = 0) const;
    // Before Start: a further user with a maildir and password of its own
    // (no ':' in either). User() keeps the first maildir.
    void AddMailbox(const QString& user, const QString& password, const QList<GeneratedMessage>& messages);
    QString MaildirPath(const QString& user) const;
    using Pop3ServerFixture::RemainingSequences;
    QList<int> RemainingSequences(const QString& user) const;

    QString User() const override { return QStringLiteral("mailvane"); }
    QString MaildirPath() const override;
    // LogText(): logons, and per connection at its end "top=N/..." for the
    // TOP commands it answered.

private:
    struct Mailbox {
        QString user;
        QString password;
        QList<GeneratedMessage> messages;
    };

    bool WriteMailFolders(const QList<GeneratedMessage>& messages);
    bool WriteConfiguration();
    bool Launch() override;

    std::unique_ptr<QTemporaryDir> temporary_;
    QByteArray oauth2Key_;
    QList<Mailbox> furtherMailboxes_;
};
