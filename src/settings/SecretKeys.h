#pragma once

#include "settings/PasswordStore.h"

#include <QString>

// Where an account's secrets live in the secret store. The key names the kind
// of secret, the mailbox, the server and the port, with mailbox and server
// percent-encoded, so no two accounts and no two kinds share a key:
// "pop3://anna%40example.org@pop.example.org:995/password".
//
// Earlier versions joined the parts as they were ("anna@pop.example.org:995",
// "OAuth2 anna@…" for the refresh token), so different accounts could meet
// under one key. Such a key is still read where the new one holds nothing,
// but only where it can have been written for this account alone (`legacy`
// is empty otherwise), and it is moved to the new key on the way.
struct SecretKey {
    QString current;
    QString legacy;

    bool operator==(const SecretKey&) const = default;
};

SecretKey PasswordSecretKey(const QString& mailbox, const QString& host, qint32 port);
SecretKey RefreshTokenSecretKey(const QString& mailbox, const QString& host, qint32 port);

// The secret under the current key; where that holds nothing, the one under
// the legacy key, which is then written under the current key and removed
// from the legacy one only once that write succeeded.
PasswordStore::Result ReadSecret(PasswordStore& store, const SecretKey& key, QString& secret);
// The same without waiting (PasswordStore::ReadLater); a secret found under
// the legacy key stays there until it is next written.
void ReadSecretLater(PasswordStore& store, const SecretKey& key, QObject* context, PasswordStore::ReadDone done);
// Writes under the current key; a secret left under the legacy key goes.
PasswordStore::Result WriteSecret(PasswordStore& store, const SecretKey& key, const QString& secret);
// Removes the secret under both keys. Unavailable when the store cannot be
// reached, else Ok (also when nothing was there).
PasswordStore::Result RemoveSecret(PasswordStore& store, const SecretKey& key);
