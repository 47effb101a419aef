/*
 * Plays scripted POP3 conversations over real TCP. Each incoming connection takes the next queued
 * Conversation, in the order they were added, and gets a Session of its own. Parse turns a table
 * of text lines into Steps. Advance walks a session's steps: it sends bytes, matches the client's
 * lines, pauses on timers and closes. Every line the client sends is kept in received_, and every
 * mismatch or surplus is collected in problems_ for Problems to report.
 */
#include "ScriptedPop3Server.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

// Turns the escapes of S: and P: text into bytes. For example, "a\\x0db" gives 'a', byte 13, 'b'.
// A backslash at the very end is kept as it is. Any other escaped character stands for itself, so
// "\\\\" gives one backslash.
QByteArray Unescape(const QString& text)
{
    const QByteArray raw = text.toUtf8();
    QByteArray bytes;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) != '\\' || i + 1 >= raw.size()) {
            bytes.append(raw.at(i));
            continue;
        }
        const char code = raw.at(++i);
        switch (code) {
        case 'r':
            bytes.append('\r');
            break;
        case 'n':
            bytes.append('\n');
            break;
        case 't':
            bytes.append('\t');
            break;
        case 'x':
            // The two characters after x are read as hex. The index then skips past them, and the
            // loop's ++i moves on to the next character.
            bytes.append(char(raw.mid(i + 1, 2).toInt(nullptr, 16)));
            i += 2;
            break;
        default:
            bytes.append(code);
            break;
        }
    }
    return bytes;
}

} // namespace

ScriptedPop3Server::ScriptedPop3Server(QObject* parent)
    : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &ScriptedPop3Server::OnNewConnection);
}

ScriptedPop3Server::~ScriptedPop3Server()
{
    qDeleteAll(sessions_);
}

bool ScriptedPop3Server::Listen(quint16 port, const QHostAddress& address)
{
    return server_.listen(address, port);
}

ScriptedPop3Server::Conversation ScriptedPop3Server::Parse(const QString& table)
{
    Conversation steps;
    for (const QString& rawLine : table.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        // The text starts two characters past the first colon, which skips the colon and one
        // space. "C: USER a" yields "USER a". This is taken from the untrimmed line, so trailing
        // spaces are kept in the expected text.
        const QString rest = rawLine.mid(rawLine.indexOf(QLatin1Char(':')) + 2);
        if (line.startsWith(QLatin1String("C:")))
            steps.append(Step {Step::Expect, rest.toUtf8()});
        else if (line.startsWith(QLatin1String("S:")))
            steps.append(Step {Step::Send, Unescape(rest) + "\r\n"});
        else if (line.startsWith(QLatin1String("P:")))
            steps.append(Step {Step::Send, Unescape(rest)});
        else if (line.startsWith(QLatin1String("W:")))
            steps.append(Step {Step::Wait, {}, rest.toInt()});
        else if (line == QLatin1String("X"))
            steps.append(Step {Step::Close, {}});
        else
            qFatal("bad conversation line: %s", qPrintable(line));
    }
    return steps;
}

void ScriptedPop3Server::AddConversation(const QString& table)
{
    pending_.append(Parse(table));
}

void ScriptedPop3Server::AddConversation(const Conversation& conversation)
{
    pending_.append(conversation);
}

void ScriptedPop3Server::OnNewConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++connections_;
        auto* session = new Session;
        session->socket = socket;
        sessions_.append(session);
        // A connection with no conversation left still gets an empty Session, which counts as
        // fully played. It is reported only as a problem and closed.
        if (pending_.isEmpty()) {
            problems_.append(QStringLiteral("unexpected connection %1").arg(connections_));
            socket->close();
            continue;
        }
        session->steps = pending_.takeFirst();
        connect(socket, &QTcpSocket::readyRead, this, [this, session] { OnReadyRead(session); });
        // Advance runs right away, so leading S: steps send the greeting before the client writes
        // anything.
        Advance(session);
    }
}

void ScriptedPop3Server::OnReadyRead(Session* session)
{
    // Bytes are buffered until a whole CR LF line is there, because one read may hold part of a
    // line or several lines.
    session->input += session->socket->readAll();
    Advance(session);
}

void ScriptedPop3Server::Advance(Session* session)
{
    // The loop stops while a pause is running, after the socket object is gone, or at the end of
    // the table.
    while (!session->waiting && session->socket && session->next < session->steps.size()) {
        const Step& step = session->steps.at(session->next);
        switch (step.kind) {
        case Step::Expect: {
            const qsizetype end = session->input.indexOf("\r\n");
            if (end < 0)
                return; // wait for the rest of the line
            const QByteArray line = session->input.left(end);
            session->input.remove(0, end + 2);
            received_.append(line);
            // On a mismatch, next stays on this step, so Problems also reports the conversation as
            // stopped there.
            if (line != step.bytes) {
                problems_.append(QStringLiteral("expected \"%1\", client sent \"%2\"")
                                     .arg(QString::fromUtf8(step.bytes), QString::fromUtf8(line)));
                session->socket->close();
                return;
            }
            break;
        }
        case Step::Send:
            session->socket->write(step.bytes);
            session->socket->flush();
            break;
        case Step::Wait:
            session->waiting = true;
            // next moves past the pause before returning, because the timer resumes the loop and
            // the increment at the bottom is skipped. The timer is tied to this, so it does not
            // fire after the server is destroyed.
            ++session->next;
            QTimer::singleShot(step.milliseconds, this, [this, session] {
                session->waiting = false;
                Advance(session);
            });
            return;
        case Step::Close:
            session->socket->flush();
            // Closing is not the end of the loop: any steps after X still run while the socket
            // object exists.
            session->socket->disconnectFromHost();
            break;
        }
        ++session->next;
    }
    // Past the end of the table every further client line is unexpected.
    if (session->socket && session->next >= session->steps.size()) {
        qsizetype end;
        while ((end = session->input.indexOf("\r\n")) >= 0) {
            const QByteArray line = session->input.left(end);
            session->input.remove(0, end + 2);
            received_.append(line);
            problems_.append(QStringLiteral("unexpected client line \"%1\"").arg(QString::fromUtf8(line)));
        }
    }
}

bool ScriptedPop3Server::AllPlayed() const
{
    // Unlike Problems, this ignores mismatches and surplus lines. It checks only that every table
    // was started and reached its end.
    if (!pending_.isEmpty())
        return false;
    for (const Session* session : sessions_) {
        if (session->next < session->steps.size())
            return false;
    }
    return true;
}

QStringList ScriptedPop3Server::Problems() const
{
    QStringList problems = problems_;
    if (!pending_.isEmpty())
        problems.append(QStringLiteral("%1 conversation(s) never started").arg(pending_.size()));
    // A session cut short reports a 1-based step. For example, next 2 of 5 steps gives "step 3 of
    // 5".
    for (const Session* session : sessions_) {
        if (session->next < session->steps.size())
            problems.append(QStringLiteral("conversation stopped at step %1 of %2")
                                .arg(session->next + 1)
                                .arg(session->steps.size()));
    }
    return problems;
}
