#pragma once

#include <QString>

// Where passwords are kept: the desktop's secret store in production, a fake
// in some tests. Calls complete before they return.
class PasswordStore
{
public:
    enum class Result { Ok, NotFound, Unavailable };

    virtual ~PasswordStore() = default;
    virtual Result Read(const QString& key, QString& password) = 0;
    virtual Result Write(const QString& key, const QString& password) = 0;
    virtual Result Remove(const QString& key) = 0;
    // Why the last call failed, in the store's own words.
    virtual QString LastError() const = 0;
};
