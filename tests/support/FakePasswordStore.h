/*
 * Keeps secrets in a map by key; while `available` is false every call returns Unavailable before
 * touching the map, so reads, writes and removals leave `secrets` unchanged.
 */
#pragma once

#include "settings/PasswordStore.h"

#include <QMap>

// A secret store in memory; `available` false plays a desktop without one.
class FakePasswordStore : public PasswordStore
{
public:
    Result Read(const QString& key, QString& password) override
    {
        if (!available)
            return Result::Unavailable;
        if (!secrets.contains(key))
            return Result::NotFound;
        password = secrets.value(key);
        return Result::Ok;
    }
    Result Write(const QString& key, const QString& password) override
    {
        if (!available)
            return Result::Unavailable;
        secrets.insert(key, password);
        return Result::Ok;
    }
    Result Remove(const QString& key) override
    {
        if (!available)
            return Result::Unavailable;
        // Removing an absent key reports NotFound, as Read does for it.
        return secrets.remove(key) ? Result::Ok : Result::NotFound;
    }
    QString LastError() const override { return QStringLiteral("kein Schlüsselbund (Test)"); }

    QMap<QString, QString> secrets;
    bool available = true;
};
