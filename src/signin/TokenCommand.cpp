/*
 * Runs a token helper as a child process and turns the way it ends into one TokenOutcome, which
 * goes to the caller's callback. Run first stops any earlier run. It then wires the process's
 * signals and a single-shot timer to lambdas: a timeout, a failure to start, too much standard
 * output, or the finish. Each path disconnects the process from this object before calling Finish,
 * so the process's later signals report nothing more. Finish clears the buffers, schedules the
 * process for deletion and moves done_ out before calling it.
 */
#include "TokenCommand.h"

#include "util/WireText.h"

#include <QTimer>

namespace {

// Also a last line without a line break, as `printf tok` gives it.
QString FirstLine(const QByteArray& output)
{
    const qsizetype end = output.indexOf('\n');
    return QString::fromLocal8Bit(end < 0 ? output : output.first(end)).trimmed();
}

// What is kept of standard error: its first line is all that is shown.
constexpr qsizetype MaxErrorBytes = 64 * 1024;

} // namespace

TokenCommand::TokenCommand(QObject* parent)
    : QObject(parent)
{
}

void TokenCommand::Run(const QString& commandLine, Done done, int timeoutMs)
{
    // Dropping the earlier run's callback here means the earlier run's done is not called.
    Stop();
    done_ = std::move(done);
    const QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty()) {
        Finish({.kind = TokenOutcome::Kind::CommandFailed, .detail = tr("kein Programm angegeben")});
        return;
    }
    // Parented to this object, so the process is deleted with it if no Finish or Stop comes first.
    process_ = new QProcess(this);
    process_->setProgram(words.first());
    process_->setArguments(words.mid(1));
    output_.clear();
    errorOutput_.clear();
    // The lambdas capture this run's process rather than process_, which a later Run replaces.
    QProcess* process = process_;
    // Parented to the process, so the timer goes when the process is deleted.
    auto* timer = new QTimer(process);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, process, timeoutMs] {
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000); // the kill is prompt; no zombie is left
        Finish({.kind = TokenOutcome::Kind::CommandFailed,
                .detail = tr("keine Antwort nach %1 Sekunden").arg(timeoutMs / 1000)});
    });
    connect(process_, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash or a kill ends in finished()
        process->disconnect(this);
        Finish({.kind = TokenOutcome::Kind::CommandFailed,
                .detail = tr("„%1“ konnte nicht gestartet werden (%2)")
                              .arg(process->program(), process->errorString())});
    });
    // Read as it comes and bounded: a program that prints without end would
    // otherwise fill the memory until its time is up.
    connect(process_, &QProcess::readyReadStandardOutput, this, [this, process] { ReadOutput(process); });
    connect(process_, &QProcess::readyReadStandardError, this, [this, process] { ReadOutput(process); });
    connect(process_, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        // Reads what is still buffered before the exit is judged. False means the output
        // overflowed and Finish has already run.
        if (!ReadOutput(process))
            return;
        process->disconnect(this);
        const QString token = FirstLine(output_);
        if (status == QProcess::NormalExit && exitCode == 0 && !token.isEmpty()) {
            Finish({.kind = TokenOutcome::Kind::Granted, .accessToken = token});
            return;
        }
        QString detail = status == QProcess::NormalExit ? tr("Exit-Status %1").arg(exitCode)
                                                         : tr("abgestürzt");
        // Exit code 0 with an empty first line is told as "no output" rather than as an exit
        // status.
        if (status == QProcess::NormalExit && exitCode == 0)
            detail = tr("keine Ausgabe");
        const QString error = FirstLine(errorOutput_);
        if (!error.isEmpty())
            detail += QStringLiteral(": ") + PrintableText(error.left(300)); // another program's words, shown as text
        Finish({.kind = TokenOutcome::Kind::CommandFailed, .detail = detail});
    });
    // The timer starts before the process does, so the time limit also covers a slow start.
    timer->start(timeoutMs);
    process_->start();
}

bool TokenCommand::ReadOutput(QProcess* process)
{
    // At most one byte beyond the limit is read, so one byte over marks the overflow. Example:
    // with 1048570 bytes held, at most 7 more are read.
    output_ += process->read(MaxOutputBytes + 1 - output_.size());
    const QByteArray error = process->readAllStandardError();
    // Standard error is drained in full each time, but only bytes up to MaxErrorBytes are kept.
    errorOutput_ += error.first(std::min(error.size(), MaxErrorBytes - errorOutput_.size()));
    if (output_.size() <= MaxOutputBytes)
        return true;
    process->disconnect(this);
    process->kill();
    process->waitForFinished(1000);
    output_.clear();
    Finish({.kind = TokenOutcome::Kind::CommandFailed, .detail = tr("mehr als 1 MB Ausgabe")});
    return false;
}

void TokenCommand::Stop()
{
    // Cleared first, so a run ended here never reports.
    done_ = {};
    if (!process_)
        return;
    process_->disconnect(this);
    process_->kill();
    process_->waitForFinished(1000);
    process_->deleteLater();
    process_ = nullptr;
}

void TokenCommand::Finish(const TokenOutcome& outcome)
{
    output_.clear();
    errorOutput_.clear();
    if (process_) {
        process_->deleteLater();
        process_ = nullptr;
    }
    // Moved out before the call, so a Run started from inside done keeps its own callback.
    Done done = std::move(done_);
    done_ = {};
    if (done)
        done(outcome);
}
