#include "KeychainPasswordStore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

const QString ServiceName = QStringLiteral("Mailvane");

// Runs a keychain job to its end. The secret store answers over D-Bus, so
// the wait is short; the window stays responsive meanwhile.
QKeychain::Error RunJob(QKeychain::Job& job, QString& errorText)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    errorText = job.errorString();
    return job.error();
}

PasswordStore::Result ResultOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return PasswordStore::Result::Ok;
    case QKeychain::EntryNotFound:
        return PasswordStore::Result::NotFound;
    default:
        return PasswordStore::Result::Unavailable;
    }
}

} // namespace

PasswordStore::Result KeychainPasswordStore::Read(const QString& key, QString& password)
{
    QKeychain::ReadPasswordJob job(ServiceName);
    job.setKey(key);
    const Result result = ResultOf(RunJob(job, lastError_));
    if (result == Result::Ok)
        password = job.textData();
    return result;
}

PasswordStore::Result KeychainPasswordStore::Write(const QString& key, const QString& password)
{
    QKeychain::WritePasswordJob job(ServiceName);
    job.setKey(key);
    job.setTextData(password);
    return ResultOf(RunJob(job, lastError_));
}

PasswordStore::Result KeychainPasswordStore::Remove(const QString& key)
{
    QKeychain::DeletePasswordJob job(ServiceName);
    job.setKey(key);
    return ResultOf(RunJob(job, lastError_));
}

void KeychainPasswordStore::ReadLater(const QString& key, QObject* context, ReadDone done)
{
    auto* job = new QKeychain::ReadPasswordJob(ServiceName);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    // The job may finish inside start(); what it found is handed on from
    // the event loop, after the job is gone.
    QObject::connect(job, &QKeychain::Job::finished, context, [this, job, context, done = std::move(done)] {
        const Result result = ResultOf(job->error());
        const QString secret = result == Result::Ok ? job->textData() : QString();
        lastError_ = job->errorString();
        QMetaObject::invokeMethod(context, [done, result, secret] { done(result, secret); }, Qt::QueuedConnection);
    });
    job->start();
}
