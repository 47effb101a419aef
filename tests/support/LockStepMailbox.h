#pragma once

#include "FakeTransport.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// A mailbox's side of a conversation in lock-step on an in-memory
// connection, for an account without encryption ("Keine").
namespace LockStepMailbox {

inline QByteArray Top(const QByteArray& subject)
{
    return "+OK\r\nFrom: a@example.org\r\nSubject: " + subject + "\r\n\r\nBody\r\n.\r\n";
}

// Greeting, USER, PASS, and an empty UIDL list.
inline void LogOn(FakeTransport& server)
{
    for (const char* reply : {"+OK ready\r\n", "+OK\r\n", "+OK Logged in.\r\n", "+OK\r\n.\r\n"})
        server.Feed(reply);
}

// LIST n and TOP n 25 for each subject, then the end.
inline void List(FakeTransport& server, const QList<QByteArray>& subjects)
{
    for (int n = 1; n <= subjects.size(); ++n) {
        server.Feed("+OK " + QByteArray::number(n) + " 100\r\n");
        server.Feed(Top(subjects.at(n - 1)));
    }
    server.Feed("-ERR no such message\r\n");
}

// Answers every command of a deletion run with +OK up to QUIT; the DELE
// commands it sent.
inline QStringList AnswerDeletion(FakeTransport& server)
{
    for (int guard = 0; guard < 50 && !server.sent.isEmpty() && server.sent.last() != QLatin1String("QUIT\r\n");
         ++guard)
        server.Feed("+OK\r\n");
    return server.sent.filter(QStringLiteral("DELE"));
}

} // namespace LockStepMailbox
