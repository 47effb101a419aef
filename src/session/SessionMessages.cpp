/*
 * Chooses the translatable text shown to the user for session failures, for the questions about
 * clear-text logon and certificates, and for the progress and outcome lines of runs over several
 * accounts. Every string goes through tr() in the SessionMessages context, where translations are
 * looked up. Names and commands in quotes pass through Quoted, so a translation can choose its own
 * quote marks. FailureText reads from the failure only the fields its kind needs.
 */
#include "SessionMessages.h"

#include "session/CertificateCheck.h"
#include <QCoreApplication>

namespace {

// The context of these texts in the translation (translations/).
struct SessionMessages
{
    // Q_DECLARE_TR_FUNCTIONS adds a static tr() that uses "SessionMessages" as its translation
    // context. The struct holds nothing else.
    Q_DECLARE_TR_FUNCTIONS(SessionMessages)
};

// The quote marks are part of the translatable pattern; the name itself is inserted unchanged.
QString Quoted(const QString& server)
{
    //: A server's name or a command quoted in a message
    return SessionMessages::tr("„%1“").arg(server);
}

} // namespace

QString FailureText(const SessionFailure& failure)
{
    using Kind = SessionFailure::Kind;
    // The server name is quoted once for all kinds, even for those whose text names no server.
    const QString server = Quoted(failure.server);
    const QString& words = failure.serverWords;
    // Every kind has a case that returns, so the empty string at the end is reached only for a
    // value outside the enumerators.
    switch (failure.kind) {
    case Kind::LineBreakInAccount:
        return SessionMessages::tr("Postfachname und Passwort dürfen keinen Zeilenumbruch enthalten. "
                                   "Die Anmeldung wurde nicht gestartet.");
    case Kind::NoServer:
        return SessionMessages::tr("Es wurde kein POP3-Server angegeben. "
                                   "Bitte tragen Sie den Namen des POP3-Servers ein.");
    // detail, the command's name, is inserted bare, not through Quoted.
    case Kind::BrokenCommand:
        return SessionMessages::tr("Der Befehl %1 enthielt einen Zeilenumbruch oder ein Nullzeichen und wurde daher "
                                   "nicht gesendet. Die Verbindung wurde ohne QUIT beendet, es wurde nichts gelöscht.")
            .arg(failure.detail);
    case Kind::HostNotFound:
        return SessionMessages::tr("Der POP3-Server %1 wurde nicht gefunden. "
                                   "Bitte prüfen Sie den Namen des Servers.")
            .arg(server);
    // The multi-argument arg() fills %1 and %2 in one pass, so a "%2" inside the server name is
    // not replaced in turn. The port is first turned into a string so that it can join that pass.
    case Kind::ConnectionRefused:
        return SessionMessages::tr("Der POP3-Server %1 hat die Verbindung auf Port %2 abgelehnt. "
                                   "Bitte prüfen Sie Server und Port.")
            .arg(server, QString::number(failure.number));
    // GreetingRefused, UserRefused, PassRefused, TopRefused and QuitRefused use no field of the
    // failure: their text is fixed.
    case Kind::GreetingRefused:
        return SessionMessages::tr("Host antwortet nicht");
    case Kind::NoStartTls:
        return SessionMessages::tr("Der POP3-Server %1 bietet keine verschlüsselte Verbindung (STARTTLS) an. "
                                   "Postfachname und Passwort wurden nicht gesendet.")
            .arg(server);
    // number is the port here. The second paragraph points to the logon dialog's explicit
    // connection-security choice "Keine", as the way for a server that really stopped encrypting.
    case Kind::EncryptionWithdrawn:
        return SessionMessages::tr("Der POP3-Server %1 (Port %2) bietet keine verschlüsselte Verbindung mehr an, "
                                   "obwohl er es bisher getan hat. Das kann bedeuten, dass jemand auf dem Weg zum "
                                   "Server die Verschlüsselung unterdrückt. Postfachname und Passwort wurden nicht "
                                   "gesendet.\n\nWenn Ihr Anbieter die Verschlüsselung wirklich abgeschaltet hat, "
                                   "wählen Sie im Anmeldedialog ausdrücklich die Verbindungssicherheit „Keine“.")
            .arg(server, QString::number(failure.number));
    case Kind::StlsRefused:
        return SessionMessages::tr("Der POP3-Server %1 hat die verschlüsselte Verbindung (STLS) abgelehnt. "
                                   "Postfachname und Passwort wurden nicht gesendet.")
            .arg(server);
    case Kind::InjectedText:
        return SessionMessages::tr("Nach der Zusage des POP3-Servers %1 zur Verschlüsselung kam unverschlüsselter "
                                   "Text, der nicht vom Server stammen muss. Die Verbindung wurde aus Sicherheitsgründen "
                                   "abgebrochen; Postfachname und Passwort wurden nicht gesendet.")
            .arg(server);
    // detail is the socket's description, shown in parentheses.
    case Kind::TlsFailedBeforeLogon:
        return SessionMessages::tr("Die verschlüsselte Verbindung zum POP3-Server %1 kam nicht zustande (%2). "
                                   "Postfachname und Passwort wurden nicht gesendet.")
            .arg(server, failure.detail);
    case Kind::TlsDisturbed:
        return SessionMessages::tr("Die verschlüsselte Verbindung zum POP3-Server %1 ist gestört (%2).")
            .arg(server, failure.detail);
    case Kind::UserRefused:
        return SessionMessages::tr("Postfach nicht bekannt.");
    case Kind::PassRefused:
        return SessionMessages::tr("Postfach und/oder Passwort nicht korrekt - oder Mailbox wird gerade "
                                   "von einem anderen Client benutzt.");
    case Kind::AuthRefused:
        // The mechanism from detail and the server's words are filled in one pass with the server
        // name. The quotation marks around the words are part of the text.
        return SessionMessages::tr("Der POP3-Server %1 hat die Anmeldung (%2) abgelehnt: „%3“. Bitte prüfen Sie "
                                   "Postfachname und Zugangsdaten.")
            .arg(server, failure.detail, words);
    case Kind::NoOAuth2Logon:
        return SessionMessages::tr("Der POP3-Server %1 bietet keine Anmeldung mit OAuth2 an (weder OAUTHBEARER noch "
                                   "XOAUTH2). Es wurde nichts gesendet.")
            .arg(server);
    case Kind::ServerTroubleListing:
        return SessionMessages::tr("Der POP3-Server %1 meldet eine Störung: „%2“. Die Verbindung wird daher "
                                   "abgebrochen.")
            .arg(server, words);
    case Kind::TopRefused:
        return SessionMessages::tr("TOP nicht OK");
    // number is the message number, and detail the listing line that could not be read.
    case Kind::BadListing:
        return SessionMessages::tr("Der POP3-Server %1 hat für Nachricht %2 keine gültige Nummer und Größe genannt "
                                   "(„%3“). Die Verbindung wird daher abgebrochen; es wurde nichts gelöscht.")
            .arg(server, QString::number(failure.number), failure.detail);
    case Kind::TableFull:
        // detail fills %2, the megabyte figure, and number fills %3, the count of rows kept.
        return SessionMessages::tr("Der POP3-Server %1 hat mehr Daten geschickt, als Mailvane im Speicher halten kann "
                                   "(über %2 MB). Das Einlesen wurde daher nach %3 Nachrichten beendet; sie bleiben in "
                                   "der Liste. Die Verbindung wurde ohne QUIT beendet, es wurde nichts gelöscht.")
            .arg(server, failure.detail, QString::number(failure.number));
    // The two missing-id kinds differ in when the ids were found missing. The first says the
    // connection is gone and asks for a new logon and new marks. The second says the connection
    // was ended without QUIT.
    case Kind::NoIdsForNewLogon:
        return SessionMessages::tr("Die Verbindung zum POP3-Server %1 besteht nicht mehr, und der Server nennt "
                                   "keine eindeutigen Kennungen (UIDL) seiner Nachrichten. Ohne sie lassen sich "
                                   "die markierten Nachrichten nach einer neuen Anmeldung nicht sicher "
                                   "wiederfinden. Es wurde nichts gelöscht.\n\nBitte melden Sie sich erneut an "
                                   "und markieren Sie die Nachrichten neu.")
            .arg(server);
    case Kind::NoIdsAfterNewLogon:
        return SessionMessages::tr("Der POP3-Server %1 nennt nach der neuen Anmeldung keine eindeutigen Kennungen "
                                   "(UIDL) seiner Nachrichten. Ohne sie lassen sich die markierten Nachrichten nicht "
                                   "sicher wiederfinden. Die Verbindung wurde ohne QUIT beendet, es wurde nichts "
                                   "gelöscht.")
            .arg(server);
    // ListRefused, RepliesOutOfStep and ServerTroubleDeleting put serverWords inside quotation
    // marks that belong to the text.
    case Kind::ListRefused:
        return SessionMessages::tr("Der POP3-Server %1 hat die Liste der Nachrichten (LIST) verweigert: „%2“. Die "
                                   "Verbindung wurde ohne QUIT beendet, es wurde nichts gelöscht.")
            .arg(server, words);
    // The text presents serverWords as the server's answer to NOOP during deleting.
    case Kind::RepliesOutOfStep:
        return SessionMessages::tr("Der POP3-Server %1 hat während des Löschens NOOP mit „%2“ beantwortet; seine "
                                   "Antworten passen nicht zu den gesendeten Befehlen. Die Verbindung wurde ohne QUIT "
                                   "beendet, daher wurde nichts gelöscht.")
            .arg(server, words);
    case Kind::ServerTroubleDeleting:
        return SessionMessages::tr("Der POP3-Server %1 meldet beim Löschen eine Störung: „%2“. Die Verbindung "
                                   "wurde ohne QUIT beendet, daher wurde nichts gelöscht.")
            .arg(server, words);
    // The single-argument arg() on the qint64 writes the message number in decimal.
    case Kind::DeleRefused:
        return SessionMessages::tr("Nachricht Nr. %1 ließ sich nicht löschen! Die Verbindung wurde ohne QUIT "
                                   "beendet, daher wurde nichts gelöscht.")
            .arg(failure.number);
    case Kind::QuitRefused:
        return SessionMessages::tr("Problem bei der Übernahme der Löschungen.");
    case Kind::ClosedWhileDeleting:
    // Both kinds share the first sentence, whose trailing space separates it from the second. The
    // second is chosen by kind: after a new logon it says the marks remain, otherwise it asks for
    // a new logon.
    case Kind::ClosedWhileDeletingAfterNewLogon:
        // RFC 1939: without QUIT the server removes nothing.
        return SessionMessages::tr("Der POP3-Server %1 hat die Verbindung während des Löschens beendet. "
                                   "Es wurde nichts gelöscht. ")
                   .arg(server)
            + (failure.kind == Kind::ClosedWhileDeletingAfterNewLogon
                   ? SessionMessages::tr("Die Markierungen bleiben; Sie können das Löschen erneut starten.")
                   : SessionMessages::tr("Bitte melden Sie sich erneut an."));
    // ClosedAfterQuit and NoReplyToQuit both tell the user that the deletion is uncertain and ask
    // for a check after a new logon.
    case Kind::ClosedAfterQuit:
        return SessionMessages::tr("Der POP3-Server %1 hat die Verbindung nach QUIT ohne Antwort beendet. "
                                   "Ob die markierten Nachrichten gelöscht wurden, ist nicht sicher. "
                                   "Bitte melden Sie sich erneut an und prüfen Sie die Liste.")
            .arg(server);
    case Kind::NoReplyToQuit:
        return SessionMessages::tr("Der POP3-Server %1 hat auf QUIT nicht geantwortet, die Verbindung ist abgebrochen. "
                                   "Ob die markierten Nachrichten gelöscht wurden, ist nicht sicher. "
                                   "Bitte melden Sie sich erneut an und prüfen Sie die Liste.")
            .arg(server);
    case Kind::ClosedUnexpectedly:
        return SessionMessages::tr("Der POP3-Server %1 hat die Verbindung unerwartet beendet.").arg(server);
    case Kind::ConnectionDisturbed:
        return SessionMessages::tr("Die Verbindung zum POP3-Server %1 ist gestört (%2).").arg(server, failure.detail);
    // SurplusReplies and UnsolicitedText both state that the connection ends without QUIT and that
    // nothing was deleted.
    case Kind::SurplusReplies:
        return SessionMessages::tr("Der POP3-Server %1 hat mehr Antworten geschickt, als Befehle gesendet wurden. "
                                   "Die Verbindung wird daher ohne QUIT abgebrochen; es wurde nichts gelöscht.")
            .arg(server);
    case Kind::UnsolicitedText:
        return SessionMessages::tr("Der POP3-Server %1 hat etwas geschickt, ohne dass ein Befehl offen war. Die "
                                   "Verbindung wird daher ohne QUIT beendet; es wurde nichts gelöscht und nichts aus "
                                   "dieser Antwort übernommen.")
            .arg(server);
    // The 4 KB in the text matches ReplyReader::MaxLineLength (4 * 1024).
    case Kind::LineTooLong:
        return SessionMessages::tr("Der POP3-Server %1 hat eine Antwortzeile von mehr als 4 KB ohne "
                                   "Zeilenende geschickt. Die Verbindung wird daher abgebrochen.")
            .arg(server);
    // number is the message number, placed in the quoted command "TOP n 25". The 4 MB in the text
    // is fixed wording.
    case Kind::TopTooLong:
        return SessionMessages::tr("Die Antwort auf TOP %1 25 ist größer als 4 MB. "
                                   "Die Verbindung wird daher abgebrochen.")
            .arg(failure.number);
    // detail is the command, inserted without Quoted.
    case Kind::ReplyTooLong:
        return SessionMessages::tr("Die Antwort des POP3-Servers %1 auf %2 ist zu lang. "
                                   "Die Verbindung wird daher abgebrochen.")
            .arg(server, failure.detail);
    // number is the count of seconds without a reply.
    case Kind::NoReply:
        //: %1 seconds
        return SessionMessages::tr("Keine Antwort seit %1 sec. Die Verbindung wird daher abgebrochen.")
            .arg(failure.number);
    // The braces give `what` its own scope, which C++ requires for an initialized local declared
    // inside a case. An empty detail stands for the greeting, so the text names the connection
    // setup instead of a quoted command.
    case Kind::ReplyTooSlow: {
        const QString what = failure.detail.isEmpty() ? SessionMessages::tr("die Verbindungsaufnahme")
                                                      : Quoted(failure.detail);
        return SessionMessages::tr("Die Antwort des POP3-Servers %1 auf %2 ist nach %3 sec. noch nicht vollständig, "
                                   "obwohl immer wieder Daten kommen. Die Verbindung wird daher abgebrochen.")
            .arg(server, what, QString::number(failure.number));
    }
    // Takes no field; the text says the certificate stays untrusted and the question will come
    // again.
    case Kind::TrustNotStored:
        return SessionMessages::tr("Die Einstellungen konnten nicht gespeichert werden; Mailvane vertraut dem "
                                   "Zertifikat daher nicht und fragt beim nächsten Mal erneut.");
    }
    // Reached only for a value outside the enumerators, giving an empty text.
    return {};
}

// Only OAuth2 gets the token text, which warns that anyone who reads the token can log on with it
// while it is valid. Any other method gets the password text. Both ask whether to go on without
// encryption, and say that a yes is remembered for this server and port.
QString ClearTextQuestion(const QString& server, quint16 port, LogonMethod method)
{
    if (method == LogonMethod::OAuth2)
        return SessionMessages::tr("Der POP3-Server %1 (Port %2) bietet keine verschlüsselte Verbindung an.\n\n"
                                   "Wenn Sie fortfahren, werden Postfachname und Zugangsschlüssel (OAuth2) "
                                   "unverschlüsselt übertragen und können auf dem Weg zum Server mitgelesen werden. Wer "
                                   "den Zugangsschlüssel mitliest, kann sich damit an Ihrem Postfach anmelden, solange "
                                   "er gilt.\n\n"
                                   "Möchten Sie sich trotzdem unverschlüsselt anmelden? Mailvane merkt sich ein „Ja“ für "
                                   "die Anmeldung mit Zugangsschlüssel bei diesem Server und Port.")
            .arg(Quoted(server), QString::number(port));
    return SessionMessages::tr("Der POP3-Server %1 (Port %2) bietet keine verschlüsselte Verbindung an.\n\n"
                               "Wenn Sie fortfahren, werden Postfachname und Passwort unverschlüsselt übertragen und können "
                               "auf dem Weg zum Server mitgelesen werden.\n\n"
                               "Möchten Sie sich trotzdem unverschlüsselt anmelden? Mailvane merkt sich ein „Ja“ für diesen "
                               "Server und Port.")
        .arg(Quoted(server), QString::number(port));
}

// trusted is the pinned fingerprint, empty when there is none. The comparison is byte for byte, so
// both must use the same hex case.
QString CertificateQuestion(const QString& server, quint16 port, const QString& reasons, const QByteArray& trusted,
                            const QByteArray& sha256Hex)
{
    // No pin, or a pin equal to the certificate's fingerprint, leads to the first-contact text
    // below. Only a different pinned fingerprint leads to this warning, which shows both
    // fingerprints and leaves out `reasons`.
    if (!trusted.isEmpty() && trusted != sha256Hex) {
        // A certificate other than the trusted one is what a man in the
        // middle shows; it must not look like a first contact.
        return SessionMessages::tr("WARNUNG: Das Zertifikat des POP3-Servers %1 (Port %2) hat sich geändert, seit Sie "
                                   "ihm vertraut haben. Genau so sieht es aus, wenn sich jemand zwischen Sie und den "
                                   "Server schaltet, um Postfachname und Passwort mitzulesen.\n\n")
                   .arg(Quoted(server), QString::number(port))
            + SessionMessages::tr("Bisher vertrautes Zertifikat (SHA-256):\n") + FormatFingerprint(trusted)
            + SessionMessages::tr("\n\nNeues Zertifikat (SHA-256):\n") + FormatFingerprint(sha256Hex)
            + SessionMessages::tr("\n\nDie Verbindung wurde abgebrochen; Postfachname und Passwort wurden nicht "
                                  "gesendet.\n\n"
                                  "Möchten Sie künftig dem neuen Zertifikat statt dem bisherigen vertrauen? Antworten Sie "
                                  "nur dann mit „Ja“, wenn Ihr Anbieter den Wechsel angekündigt hat und der neue "
                                  "Fingerabdruck mit seinen Angaben übereinstimmt.");
    }
    // reasons is joined by concatenation rather than arg(), so a "%" inside it is never taken for
    // a placeholder.
    return SessionMessages::tr("Das Zertifikat des POP3-Servers %1 (Port %2) wurde nicht anerkannt:\n\n")
               .arg(Quoted(server), QString::number(port))
        + reasons
        + SessionMessages::tr("\n\nSHA-256-Fingerabdruck des Zertifikats:\n") + FormatFingerprint(sha256Hex)
        + SessionMessages::tr("\n\nDie Verbindung wurde abgebrochen; Postfachname und Passwort wurden nicht "
                              "gesendet.\n\n"
                              "Möchten Sie genau diesem Zertifikat für diesen Server und Port künftig vertrauen? "
                              "Antworten Sie nur dann mit „Ja“, wenn Sie den Fingerabdruck geprüft haben, "
                              "etwa anhand der Angaben Ihres Anbieters.");
}

// current and total are turned into strings and filled in one pass together with the account name.
QString AccountProgressText(const QString& account, int current, int total)
{
    //: The status line while several accounts are read: %1 the account's name, %2 the message read, %3 of how many
    return SessionMessages::tr("%1: %2 von %3 ...").arg(account, QString::number(current), QString::number(total));
}

// Each part appears only when its list is not empty, and both lists empty give an empty string.
// Example: succeeded {"A", "B"}, failed {"C"}, not deleting, gives "Komplett eingelesen: A, B.
// Fehlgeschlagen: C".
QString AccountsOutcomeText(bool deleting, const QStringList& succeeded, const QStringList& failed)
{
    QStringList parts;
    //: %1: names of accounts, joined by ", "
    if (!succeeded.isEmpty())
        parts << (deleting ? SessionMessages::tr("Gelöscht und neu eingelesen: %1")
                           : SessionMessages::tr("Komplett eingelesen: %1"))
                     .arg(succeeded.join(QStringLiteral(", ")));
    //: %1: names of accounts, joined by ", "
    if (!failed.isEmpty())
        parts << SessionMessages::tr("Fehlgeschlagen: %1").arg(failed.join(QStringLiteral(", ")));
    return parts.join(QStringLiteral(". "));
}

QString AccountFailuresText(bool deleting, const QStringList& failures)
{
    // The heading depends on `deleting`, and the entries are separated by blank lines. An empty
    // list still yields the heading followed by two line feeds.
    return (deleting ? SessionMessages::tr("Beim Löschen ist in diesen Konten ein Fehler aufgetreten:")
                     : SessionMessages::tr("Diese Konten konnten nicht eingelesen werden:"))
        + QStringLiteral("\n\n") + failures.join(QStringLiteral("\n\n"));
}
