#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// A POP3 server that plays conversation tables, one per connection, on
// 127.0.0.1 (or another local address) at a port chosen at run time. A table is a list of lines:
//   C: text   the client must send this line (CR LF is not written)
//   S: text   the server sends text followed by CR LF
//   P: text   the server sends text as it stands, a piece without CR LF
//   W: ms     pause
//   X         the server closes the connection
// In S: and P: lines \r, \n, \t, \\ and \xHH stand for the bytes they name.
// A test passes only if every line was played and the client sent nothing
// that was not expected.
class ScriptedPop3Server : public QObject
{
    Q_OBJECT

public:
    struct Step {
        enum Kind { Expect, Send, Wait, Close } kind;
        QByteArray bytes; // line expected, or bytes to send
        int milliseconds = 0;
    };
    using Conversation = QList<Step>;

    explicit ScriptedPop3Server(QObject* parent = nullptr);
    ~ScriptedPop3Server() override;

    // Port 0: any free port. Tests that pass the port through the program's
    // own parsing take FreeProgramPort().
    bool Listen(quint16 port = 0, const QHostAddress& address = QHostAddress::LocalHost);
    quint16 Port() const { return server_.serverPort(); }

    void AddConversation(const QString& table);
    void AddConversation(const Conversation& conversation);
    static Conversation Parse(const QString& table);

    // Empty when every table was played in full and nothing unexpected came.
    QStringList Problems() const;
    bool AllPlayed() const;
    int Connections() const { return connections_; }
    QList<QByteArray> ReceivedLines() const { return received_; }

private:
    struct Session {
        QPointer<QTcpSocket> socket;
        Conversation steps;
        int next = 0;
        QByteArray input;
        bool waiting = false;
    };

    void OnNewConnection();
    void Advance(Session* session);
    void OnReadyRead(Session* session);

    QTcpServer server_;
    QList<Conversation> pending_;
    QList<Session*> sessions_;
    QStringList problems_;
    QList<QByteArray> received_;
    int connections_ = 0;
};
