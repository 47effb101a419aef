#pragma once

#include "MailboxGenerator.h"

#include <QDateTime>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A throwaway Dovecot POP3 server on 127.0.0.1 at a free port: its own
// configuration, runtime and state folders in a temporary directory, a
// passwd-file with a plain password, one maildir. Works as root (mail owned by
// "nobody") and as an ordinary user (Dovecot then runs entirely as that user).
class DovecotFixture
{
public:
    DovecotFixture();
    ~DovecotFixture();

    static QString DovecotBinary();

    // Writes the maildir and the configuration, starts Dovecot and waits until
    // it accepts connections. On failure ErrorText() says why.
    bool Start(const QList<GeneratedMessage>& messages, const QString& directory = {});
    void Stop();
    // Before Start or Restart: TLS with this certificate and key (PEM files),
    // STLS on Port() and TLS from the first byte on TlsPort().
    void UseTls(const QString& certificateFile, const QString& keyFile);
    // Before Start: bearer tokens too (AUTH XOAUTH2 and OAUTHBEARER), checked
    // by Dovecot itself as JWTs signed with HS256 and `key`, for the user
    // named in their "sub". See SignedToken.
    void UseOAuth2(const QByteArray& key) { oauth2Key_ = key; }
    // A JWT for `user` that Dovecot accepts until `expires` (any user name
    // reaches the one maildir); `padding` lengthens it (a claim of that many
    // characters).
    QString SignedToken(const QString& user, const QDateTime& expires, int padding = 0) const;
    // Stops and starts again on the same ports and maildir, for instance with
    // another certificate.
    bool Restart();

    quint16 Port() const { return port_; }
    quint16 TlsPort() const { return tlsPort_; }
    QString User() const { return QStringLiteral("mailvane"); }
    QString Password() const { return QStringLiteral("Geheim123"); }
    QString ErrorText() const { return error_; }
    QString MaildirPath() const;

    // Ends every POP3 connection at the server's side, as a server does that
    // logs idle clients out; returns how many there were.
    int EndConnections();

    // What the server logged so far (logons, and per connection at its end
    // "top=N/..." for the TOP commands it answered).
    QString LogText() const;

    // Sequence numbers (X-Mailvane-Seq) of the messages the maildir still holds, sorted.
    QList<int> RemainingSequences() const;

private:
    bool WriteMaildir(const QList<GeneratedMessage>& messages);
    bool WriteConfiguration();
    bool WaitUntilListening();
    bool Launch();

    std::unique_ptr<QTemporaryDir> temporary_;
    QString root_;
    QProcess process_;
    quint16 port_ = 0;
    quint16 tlsPort_ = 0;
    QString certificateFile_;
    QString keyFile_;
    QByteArray oauth2Key_;
    QString error_;
};
