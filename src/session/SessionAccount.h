#pragma once

#include "session/ConnectionSecurity.h"
#include "session/LogonMethod.h"

#include <QString>

// The account of the next session: written by the login dialog or the
// command-line start, read by Pop3Session::StartSession.
struct SessionAccount {
    QString ServerName = {};
    qint32 ServerPort = 0;
    QString MailboxName = {};
    QString MailboxPassword = {};
    ConnectionSecurity Security = ConnectionSecurity::Automatic;
    LogonMethod Logon = LogonMethod::Password;
    QString AccessToken = {}; // OAuth2: a bearer token, in memory only
    QString SaslMechanism = {}; // OAuth2: the provider's mechanism; empty: OAUTHBEARER where offered
};
