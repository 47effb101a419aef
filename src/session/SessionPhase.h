#pragma once

// Where a session stands. Consent: the server offers no encryption and the
// user is asked whether to log on in the clear; nothing is in flight
// meanwhile. Matching: after a new logon for a deletion, UIDL and LIST find
// the marked messages. Disconnected: the connection ended after a complete
// listing; its rows can still be deleted through a new logon.
enum class SessionPhase {
    None, Greeting, Capa, Stls, Handshake, Consent, User, Pass, Listing, Ready, Matching, Deleting, Quitting,
    Disconnected, Ended
};
