#pragma once

#include <cstdint>
#include <string>

// The yardstick: a plain lock-step POP3 client on blocking sockets. Greeting,
// USER, PASS, then LIST n / TOP n 25 until the first negative LIST, reading
// every reply completely. Returns the number of messages listed, -1 on failure.
int RunMinimalClient(uint16_t port, const std::string& user, const std::string& password);

// The yardstick for pipelining: the same on a non-blocking socket, with the
// whole mailbox in flight: one LIST, then every TOP n 25 written while the
// replies are read. Returns the number of messages listed, -1 on failure.
int RunPipelinedClient(uint16_t port, const std::string& user, const std::string& password);
