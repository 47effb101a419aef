/*
 * Implements the delaying relay. The constructor binds a loopback listener and starts a thread
 * that accepts clients one after another. For each client, Relay opens a fresh connection to the
 * target port and moves bytes both ways. Each chunk it reads is stamped with a due time one delay
 * ahead and is sent only once that time has passed. The destructor sets the stop flag, which both
 * loops check after each poll.
 */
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
    // Bytes of held.front() already sent; after a partial send the rest waits for the next round.
    size_t sentOfFirst = 0;
    bool open = true;
    bool sendBlocked = false; // the receiver's buffer was full: wait until it takes more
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
    // port_ is written before the thread starts, so Port() can read it without a lock.
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

DelayProxy::~DelayProxy()
{
    // Run and Relay each check stop_ after a poll of at most 100 ms, so join waits about that long
    // plus the current round.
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
        // Relay blocks this thread until that connection ends, so a second client waits in the
        // listen backlog meanwhile.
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

    Direction directions[2] = {{client, server, {}, 0, true, false}, {server, client, {}, 0, true, false}};
    char chunk[65536];
    // Ends when either direction is closed and has delivered everything it held; the other
    // direction is then dropped with it.
    while (!stop_ && (directions[0].open || !directions[0].held.empty())
           && (directions[1].open || !directions[1].held.empty())) {
        const Clock::time_point now = Clock::now();
        int timeoutMs = 100;
        // Reading both sides, and writing where a full receiver held data
        // back: without waiting for that, the relay would spin and take a
        // processor from the programs it measures.
        pollfd fds[4];
        for (int i = 0; i < 2; ++i) {
            Direction& d = directions[i];
            fds[i] = {d.from, short(d.open ? POLLIN : 0), 0};
            fds[2 + i] = {d.to, short(d.sendBlocked ? POLLOUT : 0), 0};
            if (!d.held.empty() && !d.sendBlocked) {
                const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(d.held.front().due - now);
                // Poll wakes at the earliest due time among directions not waiting to write.
                // Example: a delay of 25 ms and a chunk read 10 ms ago leave 15 ms, so the timeout
                // is min(100, 15) = 15; a chunk already due gives 0.
                timeoutMs = std::max(0, std::min<int>(timeoutMs, int(wait.count())));
            }
        }
        poll(fds, 4, timeoutMs);
        for (int i = 0; i < 2; ++i) {
            Direction& d = directions[i];
            if (fds[2 + i].revents & (POLLOUT | POLLHUP | POLLERR))
                d.sendBlocked = false;
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t got = recv(d.from, chunk, sizeof chunk, MSG_DONTWAIT);
                if (got > 0)
                    d.held.push_back({Clock::now() + std::chrono::milliseconds(delayMs_), std::string(chunk, size_t(got))});
                else if (got == 0)
                    d.open = false;
            }
            // Sends the due chunks in order; a partial or refused send stops the loop, so later
            // chunks never overtake an unfinished one.
            while (!d.held.empty() && d.held.front().due <= Clock::now()) {
                const std::string& bytes = d.held.front().bytes;
                const ssize_t sent = send(d.to, bytes.data() + d.sentOfFirst, bytes.size() - d.sentOfFirst,
                                          MSG_DONTWAIT | MSG_NOSIGNAL);
                if (sent <= 0) {
                    d.sendBlocked = true; // full for now; poll until it takes more
                    break;
                }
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
