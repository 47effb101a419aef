/*
 * Helpers for the real-server fixtures, built on POSIX calls and /proc. They open folders to other
 * users, hand file trees to a user, pick distinct free ports, start a server and probe it until it
 * greets, stop it in stages, and kill the child processes that serve single connections.
 */
#include "ServerProcess.h"

#include "TestPorts.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTcpSocket>
#include <QThread>

#include <signal.h>
#include <unistd.h>

void OpenToServerUsers(const QString& folder)
{
    // Sets the mode to 0755, so a server running as another user can enter the folder and read it.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                      | QFileDevice::ExeOther);
}

void ChangeOwnerRecursively(const QString& path, uid_t uid, gid_t gid)
{
    // This stops at the first chown that fails, so the tree may end up partly changed. The top
    // entry is changed first.
    if (::chown(QFile::encodeName(path).constData(), uid, gid) != 0)
        return;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        if (::chown(QFile::encodeName(entry).constData(), uid, gid) != 0)
            return;
    }
}

void ChooseServerPorts(quint16& port, quint16& tlsPort, bool tls)
{
    // A port that is already set is kept, which lets a restarted server use the same ports.
    if (port == 0)
        port = FreeProgramPort();
    if (tls && tlsPort == 0) {
        // The loop repeats until the TLS port differs from the plain one, because both servers
        // listen at the same time.
        do
            tlsPort = FreeProgramPort();
        while (tlsPort == port);
    }
}

bool StartAndAwaitGreeting(QProcess& process, quint16 port, const std::function<QString()>& log, QString& error)
{
    const QString name = QFileInfo(process.program()).fileName();
    process.start();
    if (!process.waitForStarted(5000)) {
        error = name + QStringLiteral(" did not start: ") + process.errorString();
        return false;
    }
    // Each round waits up to 500 ms to connect and 2 s for the greeting, then sleeps 100 ms. All
    // the rounds together are bounded by 15 s.
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        // A server that exits while starting fails at once, with its log as the reason.
        if (process.state() != QProcess::Running) {
            error = name + QStringLiteral(" stopped: ") + log();
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        // Only a greeting that begins with "+OK" counts. A port that is open but silent, or that
        // answers with anything else, is tried again.
        if (probe.waitForConnected(500) && probe.waitForReadyRead(2000) && probe.readAll().startsWith("+OK"))
            return true;
        QThread::msleep(100);
    }
    error = name + QStringLiteral(" did not answer on port %1").arg(port);
    return false;
}

void StopServerProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // terminate sends SIGTERM and waits up to 10 s. Only after that does kill force an end,
    // waiting 5 s more.
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

int KillChildProcesses(qint64 parent, const QByteArray& command)
{
    int ended = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ..."
        const QByteArray text = stat.readAll();
        // The last ')' marks the end of the command name, because the name itself may contain ')'.
        // For example, "812 (pop3d) S 800 ..." gives the name "pop3d".
        const qsizetype open = text.indexOf('(');
        const qsizetype close = text.lastIndexOf(')');
        // After ") " the fields are the state and then the parent pid, so rest.at(1) is the
        // parent. In the example it is 800.
        const QList<QByteArray> rest = text.mid(close + 2).split(' ');
        // Only direct children with exactly this command name are killed, and only a successful
        // SIGKILL is counted.
        if (text.mid(open + 1, close - open - 1) == command && rest.size() > 1 && rest.at(1).toLongLong() == parent
            && kill(pid, SIGKILL) == 0)
            ++ended;
    }
    return ended;
}
