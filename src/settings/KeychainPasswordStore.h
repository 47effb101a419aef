#pragma once

#include "settings/PasswordStore.h"

// Passwords in the desktop's secret store (Secret Service, KWallet) through
// QtKeychain, under the service name "Mailvane". Never falls back to a file.
class KeychainPasswordStore : public PasswordStore
{
public:
    Result Read(const QString& key, QString& password) override;
    Result Write(const QString& key, const QString& password) override;
    Result Remove(const QString& key) override;
    void ReadLater(const QString& key, QObject* context, ReadDone done) override;
    QString LastError() const override { return lastError_; }

private:
    QString lastError_;
};
