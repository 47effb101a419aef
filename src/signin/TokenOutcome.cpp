#include "TokenOutcome.h"

QString SignInFailureText(const TokenOutcome& outcome)
{
    using Kind = TokenOutcome::Kind;
    switch (outcome.kind) {
    case Kind::Granted:
        return {};
    case Kind::Cancelled:
        return QStringLiteral("Die Anmeldung im Browser wurde abgebrochen.");
    case Kind::NoListener:
        return QStringLiteral("Mailvane konnte keinen Port auf 127.0.0.1 öffnen, um die Antwort des Browsers zu "
                              "empfangen (%1).")
            .arg(outcome.detail);
    case Kind::TimedOut:
        return QStringLiteral("Die Anmeldung im Browser wurde nicht innerhalb von 5 Minuten abgeschlossen. "
                              "Bitte versuchen Sie es erneut.");
    case Kind::WrongState:
        return QStringLiteral("Die Antwort, die im Browser ankam, gehört nicht zu dieser Anmeldung und wurde "
                              "zurückgewiesen. Es wurde kein Zugang angefordert. Bitte melden Sie sich erneut an.");
    case Kind::AuthorizationRefused:
        return QStringLiteral("Der Anbieter hat die Anmeldung nicht erteilt: %1").arg(outcome.detail);
    case Kind::TokenRefused:
        return QStringLiteral("Der Anbieter hat keinen Zugang erteilt: %1").arg(outcome.detail);
    case Kind::TokenUnreachable:
        return QStringLiteral("Der Anbieter war nicht zu erreichen: %1").arg(outcome.detail);
    case Kind::CommandFailed:
        return QStringLiteral("Das Programm für den Zugangsschlüssel (TokenCommand) ist gescheitert: %1")
            .arg(outcome.detail);
    }
    return {};
}
