#include "TokenCommand.h"

#include "util/WireText.h"

#include <QTimer>

namespace {

QString FirstLine(const QByteArray& output)
{
    const QByteArray line = output.left(output.indexOf('\n'));
    return QString::fromLocal8Bit(line).trimmed();
}

} // namespace

TokenCommand::TokenCommand(QObject* parent)
    : QObject(parent)
{
}

void TokenCommand::Run(const QString& commandLine, Done done, int timeoutMs)
{
    Stop();
    done_ = std::move(done);
    const QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty()) {
        Finish({.kind = TokenOutcome::Kind::CommandFailed, .detail = tr("kein Programm angegeben")});
        return;
    }
    process_ = new QProcess(this);
    process_->setProgram(words.first());
    process_->setArguments(words.mid(1));
    QProcess* process = process_;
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
    connect(process_, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        process->disconnect(this);
        const QString token = FirstLine(process->readAllStandardOutput());
        if (status == QProcess::NormalExit && exitCode == 0 && !token.isEmpty()) {
            Finish({.kind = TokenOutcome::Kind::Granted, .accessToken = token});
            return;
        }
        QString detail = status == QProcess::NormalExit ? tr("Exit-Status %1").arg(exitCode)
                                                         : tr("abgestürzt");
        if (status == QProcess::NormalExit && exitCode == 0)
            detail = tr("keine Ausgabe");
        const QString error = FirstLine(process->readAllStandardError());
        if (!error.isEmpty())
            detail += QStringLiteral(": ") + PrintableText(error.left(300)); // another program's words, shown as text
        Finish({.kind = TokenOutcome::Kind::CommandFailed, .detail = detail});
    });
    timer->start(timeoutMs);
    process_->start();
}

void TokenCommand::Stop()
{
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
    if (process_) {
        process_->deleteLater();
        process_ = nullptr;
    }
    Done done = std::move(done_);
    done_ = {};
    if (done)
        done(outcome);
}
