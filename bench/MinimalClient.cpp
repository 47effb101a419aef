/*
 * Implements the two plain POP3 yardstick clients over a small wrapper that owns one loopback TCP
 * socket. Both log on the same way: greeting, USER and PASS, each of which must answer +OK. The
 * lock-step client then sends one command and reads its reply to the end before the next. The
 * pipelined client learns the message count from a single LIST, then writes commands and reads
 * replies on the same socket at once.
 */
#include "MinimalClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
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
        // On failure fd_ becomes -1, which Ok() reports and the destructor skips.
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
    int Fd() const { return fd_; }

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
        // The end is tested on the whole reply, so a terminator split over two reads is still
        // found. Example: one read ending in CR LF and a dot, the next bringing CR LF, together
        // end in the terminator.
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

// Greeting, USER and PASS.
bool LogOn(Connection& connection, const std::string& user, const std::string& password)
{
    std::string reply;
    return connection.Ok() && connection.Read("\r\n", reply) && Positive(reply) && connection.Send("USER " + user)
        && connection.Read("\r\n", reply) && Positive(reply) && connection.Send("PASS " + password)
        && connection.Read("\r\n", reply) && Positive(reply);
}

} // namespace

int RunMinimalClient(uint16_t port, const std::string& user, const std::string& password)
{
    Connection connection(port);
    std::string reply;
    if (!LogOn(connection, user, password))
        return -1;
    int n = 1;
    for (;; ++n) {
        if (!connection.Send("LIST " + std::to_string(n)) || !connection.Read("\r\n", reply))
            return -1;
        // A negative LIST n marks the first number past the mailbox. n is then one past the last
        // message, hence n - 1 is returned.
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

int RunPipelinedClient(uint16_t port, const std::string& user, const std::string& password)
{
    Connection connection(port);
    std::string reply;
    if (!LogOn(connection, user, password))
        return -1;
    if (!connection.Send("LIST") || !connection.Read("\r\n.\r\n", reply) || !Positive(reply))
        return -1;
    int count = 0;
    for (size_t at = reply.find("\r\n"); at != std::string::npos; at = reply.find("\r\n", at + 2))
        ++count;
    // Every line of the LIST reply ends in CR LF. Example: three messages give the status line,
    // three scan lines and the dot, five in all, so count = 3.
    count -= 2; // the status line and the final "."

    // Write the TOPs while reading, or both sides stop with full buffers.
    std::string commands;
    for (int n = 1; n <= count; ++n)
        commands += "TOP " + std::to_string(n) + " 25\r\n";
    size_t written = 0;
    int replies = 0;
    std::string tail; // the last bytes read, for an end that spans two reads
    char chunk[65536];
    while (replies < count) {
        // POLLOUT is asked for only while commands remain unwritten, so the loop does not wake
        // again and again for a socket that is always writable.
        pollfd poll_fd {connection.Fd(), short(POLLIN | (written < commands.size() ? POLLOUT : 0)), 0};
        if (poll(&poll_fd, 1, 10000) <= 0)
            return -1;
        if ((poll_fd.revents & POLLOUT) && written < commands.size()) {
            const ssize_t sent = send(connection.Fd(), commands.data() + written, commands.size() - written,
                                      MSG_DONTWAIT);
            if (sent > 0)
                written += size_t(sent);
        }
        if (poll_fd.revents & POLLIN) {
            const ssize_t got = recv(connection.Fd(), chunk, sizeof chunk, MSG_DONTWAIT);
            if (got <= 0)
                return -1;
            // The four bytes kept from the previous read let an end line split between reads be
            // seen whole. Four is one short of the five-byte end, so an end already counted can
            // never be counted twice.
            std::string text = tail + std::string(chunk, size_t(got));
            for (size_t at = text.find("\r\n.\r\n"); at != std::string::npos; at = text.find("\r\n.\r\n", at + 5))
                ++replies;
            tail = text.substr(text.size() >= 4 ? text.size() - 4 : 0);
        }
    }
    connection.Send("QUIT");
    connection.Read("\r\n", reply);
    return count;
}
