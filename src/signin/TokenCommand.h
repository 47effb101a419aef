#pragma once

#include "signin/TokenOutcome.h"

#include <QObject>
#include <QProcess>

#include <functional>

// A program of the user's that prints an access token (a token helper): split
// into program and arguments without a shell, its first line of standard
// output is the token. Its failure is told with its exit status and the first
// line of its standard error; nothing of its output goes to the log.
class TokenCommand : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 30 * 1000;
    using Done = std::function<void(const TokenOutcome&)>;

    explicit TokenCommand(QObject* parent = nullptr);

    void Run(const QString& commandLine, Done done, int timeoutMs = DefaultTimeoutMs);
    // Ends a run still under way; its `done` is not called.
    void Stop();

private:
    void Finish(const TokenOutcome& outcome);

    QProcess* process_ = nullptr;
    Done done_;
};
