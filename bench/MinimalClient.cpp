#include "MinimalClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class Connection
{
public:
    explicit Connection(uint16_t port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~Connection()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    bool Ok() const { return fd_ >= 0; }

    bool Send(const std::string& line)
    {
        const std::string bytes = line + "\r\n";
        return send(fd_, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size());
    }

    // Reads until the buffer ends with `terminator`; returns the reply.
    bool Read(const std::string& terminator, std::string& reply)
    {
        reply.clear();
        char chunk[65536];
        while (reply.size() < terminator.size()
               || reply.compare(reply.size() - terminator.size(), terminator.size(), terminator) != 0) {
            const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
            if (got <= 0)
                return false;
            reply.append(chunk, size_t(got));
        }
        return true;
    }

private:
    int fd_ = -1;
};

bool Positive(const std::string& reply)
{
    return reply.compare(0, 3, "+OK") == 0;
}

} // namespace

int RunMinimalClient(uint16_t port, const std::string& user, const std::string& password)
{
    Connection connection(port);
    std::string reply;
    if (!connection.Ok() || !connection.Read("\r\n", reply) || !Positive(reply))
        return -1;
    if (!connection.Send("USER " + user) || !connection.Read("\r\n", reply) || !Positive(reply))
        return -1;
    if (!connection.Send("PASS " + password) || !connection.Read("\r\n", reply) || !Positive(reply))
        return -1;
    int n = 1;
    for (;; ++n) {
        if (!connection.Send("LIST " + std::to_string(n)) || !connection.Read("\r\n", reply))
            return -1;
        if (!Positive(reply))
            break;
        if (!connection.Send("TOP " + std::to_string(n) + " 25") || !connection.Read("\r\n.\r\n", reply)
            || !Positive(reply))
            return -1;
    }
    connection.Send("QUIT");
    connection.Read("\r\n", reply);
    return n - 1;
}
