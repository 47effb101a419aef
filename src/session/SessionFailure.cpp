/*
 * Maps each failure kind to the category a caller acts on. Every kind of the enum has its own
 * case, and AuthRefused is the only one that looks at a field besides the kind.
 */
#include "SessionFailure.h"

FailureCategory SessionFailure::Category() const
{
    using Category = FailureCategory;
    switch (kind) {
    case Kind::LineBreakInAccount:
    case Kind::NoServer:
    case Kind::BrokenCommand:
    case Kind::NoOAuth2Logon:
        return Category::Setup;
    case Kind::HostNotFound:
    case Kind::ConnectionRefused:
        return Category::Unreachable;
    case Kind::NoStartTls:
    case Kind::EncryptionWithdrawn:
    case Kind::StlsRefused:
    case Kind::InjectedText:
    case Kind::TlsFailedBeforeLogon:
        return Category::Security;
    case Kind::UserRefused:
    case Kind::PassRefused:
        return Category::PasswordRefused;
    // The comparison ignores letter case, so "plain" gives PasswordRefused. Any other mechanism,
    // such as "XOAUTH2" or "OAUTHBEARER", gives TokenRefused.
    case Kind::AuthRefused:
        // The mechanism tells what was refused: PLAIN carries the password.
        return detail.compare(QLatin1String("PLAIN"), Qt::CaseInsensitive) == 0 ? Category::PasswordRefused
                                                                                 : Category::TokenRefused;
    case Kind::GreetingRefused:
    case Kind::ServerTroubleListing:
    case Kind::TopRefused:
    case Kind::BadListing:
    case Kind::NoIdsForNewLogon:
    case Kind::NoIdsAfterNewLogon:
    case Kind::ListRefused:
    case Kind::RepliesOutOfStep:
    case Kind::ServerTroubleDeleting:
    case Kind::DeleRefused:
    case Kind::QuitRefused:
    case Kind::SurplusReplies:
    case Kind::UnsolicitedText:
    case Kind::LineTooLong:
    case Kind::TopTooLong:
    case Kind::ReplyTooLong:
        return Category::ServerTrouble;
    // A TLS failure before logon counts as Security. A disturbed TLS while the connection is in
    // use counts as a lost connection.
    case Kind::TlsDisturbed:
    case Kind::ClosedWhileDeleting:
    case Kind::ClosedWhileDeletingAfterNewLogon:
    case Kind::ClosedAfterQuit:
    case Kind::NoReplyToQuit:
    case Kind::ClosedUnexpectedly:
    case Kind::ConnectionDisturbed:
    case Kind::NoReply:
    case Kind::ReplyTooSlow:
        return Category::ConnectionLost;
    case Kind::TableFull:
    case Kind::TrustNotStored:
        return Category::Local;
    }
    // Reached only for a value outside the enumerators, which then counts as ServerTrouble.
    return Category::ServerTrouble;
}
