#pragma once

#include <QObject>
#include <QTcpServer>

// Stands between the program and a real server on 127.0.0.1 and passes
// everything on, except the "USER" line of the server's CAPA reply: a server
// that takes a password only by SASL PLAIN, as some do that Dovecot cannot
// be made to play.
class CapaWithoutUser : public QObject
{
    Q_OBJECT

public:
    explicit CapaWithoutUser(quint16 serverPort, QObject* parent = nullptr);
    bool Listen();
    quint16 Port() const { return server_.serverPort(); }

private:
    void OnConnection();

    quint16 serverPort_;
    QTcpServer server_;
};
