#pragma once

#include <QString>

// What a caller does about a failure depends only on its category: whether
// the user must change the account, sign in again, or try again later.
enum class FailureCategory {
    Setup,           // the account cannot be used as given (no server, a line break, no token logon offered)
    Unreachable,     // no connection came about: the host is unknown or refuses
    Security,        // the encryption the account needs is missing, withdrawn or failed
    PasswordRefused, // the mailbox name or the password was refused
    TokenRefused,    // the bearer token was refused: a new one may be let in
    ServerTrouble,   // the server refused or broke what the run needs
    ConnectionLost,  // the connection broke or went silent while in use
    Local,           // a bound or store of this program: the table full, a trust not stored
};

// Why a session ended, or what the user must be told, as a value: the engine
// decides, the words are chosen in one place (SessionMessages). `server` is
// the server's name as the account gives it; `serverWords` what the server
// itself said, already made safe to show; `number` a message number or a
// port; `detail` a command, a listing line or the socket's description.
struct SessionFailure {
    enum class Kind {
        LineBreakInAccount, // the start was refused; nothing changed
        NoServer,
        BrokenCommand,      // detail: the command's name
        HostNotFound,
        ConnectionRefused,  // number: the port
        GreetingRefused,
        NoStartTls,
        EncryptionWithdrawn, // number: the port
        StlsRefused,
        InjectedText,
        TlsFailedBeforeLogon, // detail: the socket's description
        TlsDisturbed,         // detail: the socket's description
        UserRefused,
        PassRefused,
        AuthRefused,          // serverWords, detail: the SASL mechanism
        NoOAuth2Logon,        // the server offers neither OAUTHBEARER nor XOAUTH2
        ServerTroubleListing, // serverWords
        TopRefused,
        BadListing,           // number, detail: the listing line
        TableFull,            // number: the rows kept
        NoIdsForNewLogon,     // the connection ended and the rows have no ids
        NoIdsAfterNewLogon,
        ListRefused,          // serverWords
        RepliesOutOfStep,     // serverWords
        ServerTroubleDeleting, // serverWords
        DeleRefused,          // number
        QuitRefused,
        ClosedWhileDeleting,
        ClosedWhileDeletingAfterNewLogon,
        ClosedAfterQuit,
        NoReplyToQuit,        // silence or a broken connection after QUIT
        ClosedUnexpectedly,
        ConnectionDisturbed,  // detail: the socket's description
        SurplusReplies,
        UnsolicitedText,
        LineTooLong,
        TopTooLong,           // number
        ReplyTooLong,         // detail: the command
        NoReply,
        ReplyTooSlow,         // detail: the command, empty for the greeting
        TrustNotStored,
    };

    Kind kind;
    QString server = {};
    QString serverWords = {};
    qint64 number = 0;
    QString detail = {};

    FailureCategory Category() const;

    bool operator==(const SessionFailure&) const = default;
};
