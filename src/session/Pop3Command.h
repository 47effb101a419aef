#pragma once

#include "session/ReplyReader.h"

#include <QByteArray>
#include <QString>
#include <functional>

// The commands the session sends, and the two waits that are no command:
// the greeting and the TLS handshake after STLS.
enum class CommandKind { Greeting, User, Pass, Auth, List, Top, Uidl, Capa, Stls, Handshake, Noop, Dele, Quit };

// The step code the log shows with every command sent ("--> SEND(1003):
// LIST 5"); users know these numbers, so they never change:
//   1000 greeting, 1001 USER, 1002 PASS, 1003 LIST, 1004 TOP, 1005 UIDL,
//   1006 AUTH and the lines of its exchange,
//   1010 CAPA, 1011 STLS, 1012 TLS handshake, 2001 NOOP, 2002 DELE, 2003 QUIT.
constexpr qint32 StepCode(CommandKind kind)
{
    switch (kind) {
    case CommandKind::Greeting:
        return 1000;
    case CommandKind::User:
        return 1001;
    case CommandKind::Pass:
        return 1002;
    case CommandKind::List:
        return 1003;
    case CommandKind::Top:
        return 1004;
    case CommandKind::Uidl:
        return 1005;
    case CommandKind::Auth:
        return 1006;
    case CommandKind::Capa:
        return 1010;
    case CommandKind::Stls:
        return 1011;
    case CommandKind::Handshake:
        return 1012;
    case CommandKind::Noop:
        return 2001;
    case CommandKind::Dele:
        return 2002;
    case CommandKind::Quit:
        return 2003;
    }
    return 0;
}

// A command in flight: its line (empty for the greeting), the shape and
// bound of its reply, the message it concerns, and what is done with the
// reply once it is whole (with the reply's text decoded for reading).
struct Command {
    using Handler = std::function<void(const Reply& reply, const QString& text)>;

    CommandKind kind;
    QByteArray line = {};
    ReplyShape shape = ReplyShape::Line;
    qsizetype maxReplyBytes = ReplyReader::MaxLineLength;
    qint32 message = 0;      // message number or row position it concerns
    bool logsPieces = false; // pieces are logged as they arrive (TOP)
    qsizetype hiddenFrom = -1; // the log shows the line up to here, then "<hidden>" (a secret follows)
    Handler done = {};
    bool handlerReadsText = true; // false: the handler takes the reply's bytes alone, no text is decoded

    qint32 Step() const { return StepCode(kind); }
};

// Bounds of multi-line replies against a broken or hostile server.
constexpr qsizetype MaxTopReplyLength = 4 * 1024 * 1024;
constexpr qsizetype MaxCapaReplyLength = 64 * 1024;
constexpr qsizetype MaxListReplyLength = 16 * 1024 * 1024;

// The command as the log and messages show it: the password never, nor
// anything after `hiddenFrom`.
QByteArray LoggedCommand(const QByteArray& line, qsizetype hiddenFrom = -1);
