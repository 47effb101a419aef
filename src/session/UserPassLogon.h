#pragma once

#include "session/Authentication.h"

struct Reply;

// USER and PASS (RFC 1939): the mailbox name and the password, each a
// command line of its own.
class UserPassLogon : public Authentication
{
public:
    using Authentication::Authentication;

private:
    void Begin() override;
    void HandleUserReply(const Reply& reply);
    void HandlePassReply(const Reply& reply);
};
