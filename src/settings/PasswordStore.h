#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Where passwords are kept: the desktop's secret store in production, a fake
// in some tests. Read, Write and Remove complete before they return (the
// desktop's store waits for its answer); ReadLater does not wait, so that a
// run started from a timer never waits inside an event loop of its own.
class PasswordStore
{
public:
    enum class Result { Ok, NotFound, Unavailable };

    virtual ~PasswordStore() = default;
    virtual Result Read(const QString& key, QString& password) = 0;
    virtual Result Write(const QString& key, const QString& password) = 0;
    virtual Result Remove(const QString& key) = 0;
    using ReadDone = std::function<void(Result result, const QString& secret)>;
    // `done` is called from the event loop once the store answered, never
    // before ReadLater returns, and not at all once `context` is gone. By
    // default the store is read there at once.
    virtual void ReadLater(const QString& key, QObject* context, ReadDone done)
    {
        QMetaObject::invokeMethod(
            context,
            [this, key, done = std::move(done)] {
                QString secret;
                const Result result = Read(key, secret);
                done(result, secret);
            },
            Qt::QueuedConnection);
    }
    // Why the last call failed, in the store's own words.
    virtual QString LastError() const = 0;
};
