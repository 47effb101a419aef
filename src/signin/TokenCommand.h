#pragma once

#include "signin/TokenOutcome.h"

#include <QObject>
#include <QProcess>

#include <functional>

// A program of the user's that prints an access token (a token helper): split
// into program and arguments without a shell, its first line of standard
// output is the token (with or without a line break after it). Its failure is
// told with its exit status and the first line of its standard error; nothing
// of its output goes to the log. More than MaxOutputBytes on standard output
// is a failure, and the program is ended.
class TokenCommand : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 30 * 1000;
    static constexpr qsizetype MaxOutputBytes = 1024 * 1024;
    using Done = std::function<void(const TokenOutcome&)>;

    explicit TokenCommand(QObject* parent = nullptr);

    void Run(const QString& commandLine, Done done, int timeoutMs = DefaultTimeoutMs);
    // Ends a run still under way; its `done` is not called.
    void Stop();

private:
    // False when the output grew too large and the run has ended.
    bool ReadOutput(QProcess* process);
    void Finish(const TokenOutcome& outcome);

    QProcess* process_ = nullptr;
    QByteArray output_;
    QByteArray errorOutput_;
    Done done_;
};
