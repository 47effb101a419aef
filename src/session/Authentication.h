#pragma once

#include <functional>

// The step of the logon that proves who the user is, once the connection is
// as secure as it will get: USER and PASS, or AUTH with a SASL mechanism.
// It calls `accepted` when the server let the user in, and ends the session
// with a failure value otherwise.
class Authentication
{
public:
    virtual ~Authentication() = default;
    virtual void Start(std::function<void()> accepted) = 0;
};
