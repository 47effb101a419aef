#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <functional>

#include <sys/types.h>

// What the real-server fixtures do alike with their server's process and
// folders.

// Lets the server's processes that run as other users (when started as
// root) into the fixture's folder.
void OpenToServerUsers(const QString& folder);
void ChangeOwnerRecursively(const QString& path, uid_t uid, gid_t gid);

// A free port for plain POP3, and one more for TLS from the first byte when
// `tls` and none was chosen yet.
void ChooseServerPorts(quint16& port, quint16& tlsPort, bool tls);

// Starts `process` and waits until the server greets with "+OK" on
// 127.0.0.1:port. On failure `error` says why, with `log()` when the server
// stopped.
bool StartAndAwaitGreeting(QProcess& process, quint16 port, const std::function<QString()>& log, QString& error);

// Terminates the process, and kills it when it does not end.
void StopServerProcess(QProcess& process);

// Kills (SIGKILL) every process whose parent is `parent` and whose command
// name is `command`, as the process table says; returns how many there were.
// A server's connection processes are its master's children.
int KillChildProcesses(qint64 parent, const QByteArray& command);
