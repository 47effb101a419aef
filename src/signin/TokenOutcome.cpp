/*
 * Turns each TokenOutcome kind into the German text shown to the user, in the SignInTexts
 * translation context. Kinds that carry a detail put it into their text through %1.
 */
#include "TokenOutcome.h"
#include <QCoreApplication>

namespace {

// The context of these texts in the translation (translations/).
struct SignInTexts
{
    // Gives tr() to a plain struct without QObject, so these texts have their own context.
    Q_DECLARE_TR_FUNCTIONS(SignInTexts)
};

} // namespace

QString SignInFailureText(const TokenOutcome& outcome)
{
    using Kind = TokenOutcome::Kind;
    switch (outcome.kind) {
    case Kind::Granted:
        // Granted is no failure, so there is no text.
        return {};
    case Kind::Cancelled:
        return SignInTexts::tr("Die Anmeldung im Browser wurde abgebrochen.");
    case Kind::NoListener:
        // %1 takes the listener's reason from outcome.detail.
        return SignInTexts::tr("Mailvane konnte keinen Port auf 127.0.0.1 öffnen, um die Antwort des Browsers zu "
                               "empfangen (%1).")
            .arg(outcome.detail);
    case Kind::TimedOut:
        return SignInTexts::tr("Die Anmeldung im Browser wurde nicht innerhalb von 5 Minuten abgeschlossen. "
                               "Bitte versuchen Sie es erneut.");
    case Kind::WrongState:
        return SignInTexts::tr("Die Antwort, die im Browser ankam, gehört nicht zu dieser Anmeldung und wurde "
                               "zurückgewiesen. Es wurde kein Zugang angefordert. Bitte melden Sie sich erneut an.");
    case Kind::AuthorizationRefused:
        return SignInTexts::tr("Der Anbieter hat die Anmeldung nicht erteilt: %1").arg(outcome.detail);
    case Kind::TokenRefused:
        return SignInTexts::tr("Der Anbieter hat keinen Zugang erteilt: %1").arg(outcome.detail);
    case Kind::TokenUnreachable:
        return SignInTexts::tr("Der Anbieter war nicht zu erreichen: %1").arg(outcome.detail);
    case Kind::CommandFailed:
        return SignInTexts::tr("Das Programm für den Zugangsschlüssel (TokenCommand) ist gescheitert: %1")
            .arg(outcome.detail);
    }
    // Reached only for a value outside the enum; it gives an empty text, as Granted does.
    return {};
}
