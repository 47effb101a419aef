#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// A TCP relay on 127.0.0.1 that holds every chunk of data for a set time in
// each direction, as a distant server would: a round trip of twice the
// delay. Bandwidth is not limited. It runs on a thread of its own and serves
// one connection at a time, until it is destroyed.
class DelayProxy
{
public:
    DelayProxy(uint16_t targetPort, int oneWayDelayMs);
    ~DelayProxy();
    uint16_t Port() const { return port_; }

private:
    void Run();
    void Relay(int client);

    uint16_t targetPort_;
    int delayMs_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_ {false};
    std::thread thread_;
};
