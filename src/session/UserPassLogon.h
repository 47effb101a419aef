#pragma once

#include "session/Authentication.h"

class Pop3Connection;
class SessionContext;
struct Reply;

// USER and PASS (RFC 1939): the mailbox name and the password, each a
// command line of its own.
class UserPassLogon : public Authentication
{
public:
    UserPassLogon(Pop3Connection& connection, SessionContext& session);
    void Start(std::function<void()> accepted) override;

private:
    void HandleUserReply(const Reply& reply);
    void HandlePassReply(const Reply& reply);

    Pop3Connection& connection_;
    SessionContext& session_;
    std::function<void()> accepted_;
};
