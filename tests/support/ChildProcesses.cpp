/*
 * Walks the numeric entries of /proc and reads each process's stat line. It sends SIGKILL where
 * both the command name and the parent id match. A process that has gone, cannot be read or cannot
 * be signalled is skipped and not counted.
 */
#include "ChildProcesses.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <signal.h>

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
        const qsizetype open = text.indexOf('(');
        // The last ')' is used because the name itself may hold parentheses. For "42 (x) S 17 ..."
        // rest starts at "S", so rest[1] is the parent id 17.
        const qsizetype close = text.lastIndexOf(')');
        const QList<QByteArray> rest = text.mid(close + 2).split(' ');
        if (text.mid(open + 1, close - open - 1) == command && rest.size() > 1 && rest.at(1).toLongLong() == parent
            && kill(pid, SIGKILL) == 0)
            ++ended;
    }
    return ended;
}
