#pragma once

#include <QByteArray>

// Proof Key for Code Exchange (RFC 7636, method S256): the verifier stays in
// the program, only its challenge goes to the browser, so a code caught on
// the way is worth nothing without it.

// 32 bytes from the system's random source, base64url without padding.
QByteArray NewCodeVerifier();
// base64url(SHA-256(verifier)) without padding.
QByteArray CodeChallenge(const QByteArray& verifier);
// A random value that ties the browser's redirect to this sign-in.
QByteArray NewState();
