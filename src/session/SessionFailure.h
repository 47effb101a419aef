#pragma once

#include <QString>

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

    bool operator==(const SessionFailure&) const = default;
};
