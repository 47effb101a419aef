#include "TlsClient.h"

#include <QSslSocket>

namespace {

constexpr int WaitMs = 10000;

// Reads until the text read so far ends with `terminator`.
bool ReadUntil(QSslSocket& socket, const QByteArray& terminator, QByteArray& reply)
{
    reply.clear();
    while (!reply.endsWith(terminator)) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(WaitMs))
            return false;
        reply += socket.readAll();
    }
    return true;
}

bool Exchange(QSslSocket& socket, const QByteArray& line, QByteArray& reply)
{
    socket.write(line + "\r\n");
    return ReadUntil(socket, "\r\n", reply) && reply.startsWith("+OK");
}

} // namespace

int RunPipelinedTlsClient(quint16 port, const QString& user, const QString& password)
{
    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForEncrypted(WaitMs))
        return -1;
    QByteArray reply;
    if (!ReadUntil(socket, "\r\n", reply) || !Exchange(socket, "USER " + user.toUtf8(), reply)
        || !Exchange(socket, "PASS " + password.toUtf8(), reply))
        return -1;
    socket.write("LIST\r\n");
    if (!ReadUntil(socket, "\r\n.\r\n", reply) || !reply.startsWith("+OK"))
        return -1;
    const int count = int(reply.count("\r\n")) - 2; // the status line and the final "."

    QByteArray commands;
    for (int n = 1; n <= count; ++n)
        commands += "TOP " + QByteArray::number(n) + " 25\r\n";
    socket.write(commands); // the socket writes it on as the server reads
    int replies = 0;
    QByteArray tail; // the last bytes read, for an end that spans two reads
    while (replies < count) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(WaitMs))
            return -1;
        const QByteArray text = tail + socket.readAll();
        for (qsizetype at = text.indexOf("\r\n.\r\n"); at >= 0; at = text.indexOf("\r\n.\r\n", at + 5))
            ++replies;
        tail = text.right(4);
    }
    Exchange(socket, "QUIT", reply);
    return count;
}
