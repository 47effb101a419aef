#include "DelayProxy.h"

#include "TestPorts.h"

#include <arpa/inet.h>
#include <chrono>
#include <deque>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Held {
    Clock::time_point due;
    std::string bytes;
};

// One direction of the relay: what was read, waiting for its time.
struct Direction {
    int from;
    int to;
    std::deque<Held> held;
    size_t sentOfFirst = 0;
    bool open = true;
};

} // namespace

DelayProxy::DelayProxy(uint16_t targetPort, int oneWayDelayMs)
    : targetPort_(targetPort)
    , delayMs_(oneWayDelayMs)
{
    // The program reads ports up to 32767 only.
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(FreeProgramPort());
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 4);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

DelayProxy::~DelayProxy()
{
    stop_ = true;
    thread_.join();
    close(listener_);
}

void DelayProxy::Run()
{
    while (!stop_) {
        pollfd waiting {listener_, POLLIN, 0};
        if (poll(&waiting, 1, 100) <= 0)
            continue;
        const int client = accept(listener_, nullptr, nullptr);
        if (client >= 0)
            Relay(client);
    }
}

void DelayProxy::Relay(int client)
{
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(targetPort_);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(server);
        close(client);
        return;
    }
    const int one = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    Direction directions[2] = {{client, server, {}, 0, true}, {server, client, {}, 0, true}};
    char chunk[65536];
    while (!stop_ && (directions[0].open || !directions[0].held.empty())
           && (directions[1].open || !directions[1].held.empty())) {
        const Clock::time_point now = Clock::now();
        int timeoutMs = 100;
        pollfd fds[2];
        for (int i = 0; i < 2; ++i) {
            Direction& d = directions[i];
            fds[i] = {d.from, short(d.open ? POLLIN : 0), 0};
            if (!d.held.empty()) {
                const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(d.held.front().due - now);
                timeoutMs = std::max(0, std::min<int>(timeoutMs, int(wait.count())));
            }
        }
        poll(fds, 2, timeoutMs);
        for (int i = 0; i < 2; ++i) {
            Direction& d = directions[i];
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t got = recv(d.from, chunk, sizeof chunk, MSG_DONTWAIT);
                if (got > 0)
                    d.held.push_back({Clock::now() + std::chrono::milliseconds(delayMs_), std::string(chunk, size_t(got))});
                else if (got == 0)
                    d.open = false;
            }
            while (!d.held.empty() && d.held.front().due <= Clock::now()) {
                const std::string& bytes = d.held.front().bytes;
                const ssize_t sent = send(d.to, bytes.data() + d.sentOfFirst, bytes.size() - d.sentOfFirst,
                                          MSG_DONTWAIT | MSG_NOSIGNAL);
                if (sent <= 0)
                    break; // full for now; poll again
                d.sentOfFirst += size_t(sent);
                if (d.sentOfFirst < bytes.size())
                    break;
                d.held.pop_front();
                d.sentOfFirst = 0;
            }
        }
    }
    close(server);
    close(client);
}
