#pragma once

// How the account proves who it is: with its password (USER and PASS, or
// AUTH PLAIN where the server takes no USER), or with an OAuth2 bearer
// token (AUTH OAUTHBEARER or XOAUTH2, as the server offers).
enum class LogonMethod { Password, OAuth2 };
