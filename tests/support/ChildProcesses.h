#pragma once

#include <QByteArray>
#include <QtGlobal>

// Kills (SIGKILL) every process whose parent is `parent` and whose command
// name is `command`, as the process table says; returns how many there were.
// A server's connection processes are its master's children.
int KillChildProcesses(qint64 parent, const QByteArray& command);
