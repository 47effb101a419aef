#pragma once

#include "session/Pop3Job.h"

// The step of the logon that proves who the user is, once the connection is
// as secure as it will get: USER and PASS, or AUTH with a SASL mechanism. It
// is a job the logon runs: completed when the server let the user in, failed
// with the refusal otherwise.
class Authentication : public Pop3Job
{
public:
    using Pop3Job::Pop3Job;
};
