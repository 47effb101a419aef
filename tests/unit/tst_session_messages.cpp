// The one place where the session's failure values meet their sentences:
// every kind has its words, with the server, its own words, the number and
// the detail put where they belong.
#include "FailureValues.h"
#include "session/SessionMessages.h"

#include <QTest>

// Registers FailureCategory with Qt's meta-type system. QTest::addColumn and QFETCH need this to
// store the enum in category_data's table and read it back in category.
Q_DECLARE_METATYPE(FailureCategory)

class SessionMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs one SessionFailure with the exact sentence FailureText must give for it.
    // Fields the designated initializer leaves out keep their defaults. A row that names only the
    // kind, such as "no server" or "greeting", therefore also checks that the sentence needs
    // nothing else.
    void sentences_data()
    {
        using Kind = SessionFailure::Kind;
        QTest::addColumn<SessionFailure>("failure");
        QTest::addColumn<QString>("text");
        const QString server = QStringLiteral("pop.example.org");
        // Adds one data row. The name tags the row in QTest's output, and the failure and text
        // fill the two columns in the order they were added above.
        const auto row = [](const char* name, const SessionFailure& failure, const QString& text) {
            QTest::newRow(name) << failure << text;
        };
        row("line break", {.kind = Kind::LineBreakInAccount},
            "Postfachname und Passwort dürfen keinen Zeilenumbruch enthalten. Die Anmeldung wurde nicht gestartet.");
        row("no server", {.kind = Kind::NoServer},
            "Es wurde kein POP3-Server angegeben. Bitte tragen Sie den Namen des POP3-Servers ein.");
        // detail carries the command's name and is inserted without quotes: "PASS" gives "Der
        // Befehl PASS enthielt ...".
        row("broken command", {.kind = Kind::BrokenCommand, .detail = "PASS"},
            "Der Befehl PASS enthielt einen Zeilenumbruch oder ein Nullzeichen und wurde daher nicht gesendet. Die "
            "Verbindung wurde ohne QUIT beendet, es wurde nichts gelöscht.");
        // These refusals give short fixed texts that take nothing from the failure's fields.
        row("greeting", {.kind = Kind::GreetingRefused}, "Host antwortet nicht");
        row("USER", {.kind = Kind::UserRefused}, "Postfach nicht bekannt.");
        row("PASS", {.kind = Kind::PassRefused},
            "Postfach und/oder Passwort nicht korrekt - oder Mailbox wird gerade von einem anderen Client benutzt.");
        row("TOP", {.kind = Kind::TopRefused}, "TOP nicht OK");
        // serverWords is inserted verbatim between „ and “, including the "-ERR" status, and the
        // server name is quoted the same way.
        row("server trouble", {.kind = Kind::ServerTroubleListing, .server = server,
                               .serverWords = "-ERR [SYS/TEMP] Server shutting down"},
            "Der POP3-Server „pop.example.org“ meldet eine Störung: „-ERR [SYS/TEMP] Server shutting down“. "
            "Die Verbindung wird daher abgebrochen.");
        // For NoReply the number is a count of seconds: 120 gives "Keine Antwort seit 120 sec.".
        row("no reply", {.kind = Kind::NoReply, .number = 120},
            "Keine Antwort seit 120 sec. Die Verbindung wird daher abgebrochen.");
        row("host not found", {.kind = Kind::HostNotFound, .server = server},
            "Der POP3-Server „pop.example.org“ wurde nicht gefunden. Bitte prüfen Sie den Namen des Servers.");
        // For ConnectionRefused the same number field is the port: 110 gives "auf Port 110".
        row("refused", {.kind = Kind::ConnectionRefused, .server = server, .number = 110},
            "Der POP3-Server „pop.example.org“ hat die Verbindung auf Port 110 abgelehnt. "
            "Bitte prüfen Sie Server und Port.");
        row("closed", {.kind = Kind::ClosedUnexpectedly, .server = server},
            "Der POP3-Server „pop.example.org“ hat die Verbindung unerwartet beendet.");
        // The 4 KB limit is part of the fixed wording; no field of the failure sets it.
        row("line too long", {.kind = Kind::LineTooLong, .server = server},
            "Der POP3-Server „pop.example.org“ hat eine Antwortzeile von mehr als 4 KB ohne Zeilenende geschickt. "
            "Die Verbindung wird daher abgebrochen.");
        // Here number is the message number: 1 gives "TOP 1 25". The 25 and the 4 MB are fixed
        // wording.
        row("TOP too long", {.kind = Kind::TopTooLong, .number = 1},
            "Die Antwort auf TOP 1 25 ist größer als 4 MB. Die Verbindung wird daher abgebrochen.");
        // ReplyTooLong inserts detail as a bare command name without quotes, unlike ReplyTooSlow
        // below.
        row("reply too long", {.kind = Kind::ReplyTooLong, .server = server, .detail = "UIDL"},
            "Die Antwort des POP3-Servers „pop.example.org“ auf UIDL ist zu lang. Die Verbindung wird daher "
            "abgebrochen.");
        // With detail empty, ReplyTooSlow speaks of the reply to the connection setup. The next
        // row sets detail and gets the command in quotes instead, so detail alone decides between
        // the two wordings.
        row("greeting too slow", {.kind = Kind::ReplyTooSlow, .server = server, .number = 300},
            "Die Antwort des POP3-Servers „pop.example.org“ auf die Verbindungsaufnahme ist nach 300 sec. noch nicht "
            "vollständig, obwohl immer wieder Daten kommen. Die Verbindung wird daher abgebrochen.");
        row("TOP too slow", {.kind = Kind::ReplyTooSlow, .server = server, .number = 300, .detail = "TOP 3 25"},
            "Die Antwort des POP3-Servers „pop.example.org“ auf „TOP 3 25“ ist nach 300 sec. noch nicht "
            "vollständig, obwohl immer wieder Daten kommen. Die Verbindung wird daher abgebrochen.");
        // number is the message that could not be deleted: 2 gives "Nachricht Nr. 2".
        row("DELE", {.kind = Kind::DeleRefused, .number = 2},
            "Nachricht Nr. 2 ließ sich nicht löschen! Die Verbindung wurde ohne QUIT beendet, daher wurde nichts "
            "gelöscht.");
        // serverWords is quoted as the server's answer to the NOOP sent while deleting.
        row("out of step", {.kind = Kind::RepliesOutOfStep, .server = server, .serverWords = "-ERR [IN-USE] locked"},
            "Der POP3-Server „pop.example.org“ hat während des Löschens NOOP mit „-ERR [IN-USE] locked“ beantwortet; "
            "seine Antworten passen nicht zu den gesendeten Befehlen. Die Verbindung wurde ohne QUIT beendet, daher "
            "wurde nichts gelöscht.");
        // This kind and the next share their first two sentences and differ only in the advice.
        // Here the user is told to log on again; in the next row the markings stay and the
        // deleting can be restarted.
        row("closed while deleting", {.kind = Kind::ClosedWhileDeleting, .server = server},
            "Der POP3-Server „pop.example.org“ hat die Verbindung während des Löschens beendet. Es wurde nichts "
            "gelöscht. Bitte melden Sie sich erneut an.");
        row("closed while deleting after a new logon", {.kind = Kind::ClosedWhileDeletingAfterNewLogon, .server = server},
            "Der POP3-Server „pop.example.org“ hat die Verbindung während des Löschens beendet. Es wurde nichts "
            "gelöscht. Die Markierungen bleiben; Sie können das Löschen erneut starten.");
        // number names the message, and detail is the listing line as it came, quoted in
        // parentheses. So 1 and "+OK 1 -5" give "für Nachricht 1 ... („+OK 1 -5“)".
        row("bad listing", {.kind = Kind::BadListing, .server = server, .number = 1, .detail = "+OK 1 -5"},
            "Der POP3-Server „pop.example.org“ hat für Nachricht 1 keine gültige Nummer und Größe genannt "
            "(„+OK 1 -5“). Die Verbindung wird daher abgebrochen; es wurde nichts gelöscht.");
        // detail is inserted as the megabyte figure and number as the count of messages read:
        // "448" gives "über 448 MB" and 90 gives "nach 90 Nachrichten".
        row("table full", {.kind = Kind::TableFull, .server = server, .number = 90, .detail = "448"},
            "Der POP3-Server „pop.example.org“ hat mehr Daten geschickt, als Mailvane im Speicher halten kann (über "
            "448 MB). Das Einlesen wurde daher nach 90 Nachrichten beendet; sie bleiben in der Liste. Die Verbindung "
            "wurde ohne QUIT beendet, es wurde nichts gelöscht.");
    }
    // The whole string is compared, so any change to a quote mark, space or full stop makes its
    // row fail.
    void sentences()
    {
        QFETCH(SessionFailure, failure);
        QFETCH(QString, text);
        QCOMPARE(FailureText(failure), text);
    }

    // A server's or account's name, and the server's words, may hold "%1"
    // or "%2": they are shown as they are, and no number or later text lands
    // in them.
    void placeholdersInNamesStayAsTheyAre_data()
    {
        using Kind = SessionFailure::Kind;
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Here the name is "pop%1.example.org" and the port is 110. If the port were filled in by
        // a further QString::arg, the name would become "pop110.example.org". The expected line
        // keeps "%1" and puts 110 only where the port belongs.
        QTest::newRow("refused on a port")
            << FailureText({.kind = Kind::ConnectionRefused, .server = "pop%1.example.org", .number = 110})
            << "Der POP3-Server „pop%1.example.org“ hat die Verbindung auf Port 110 abgelehnt. Bitte prüfen Sie Server "
               "und Port.";
        // The expected text has two paragraphs joined by "\n\n", and the server "%2" stays as
        // given in the first.
        QTest::newRow("encryption withdrawn")
            << FailureText({.kind = Kind::EncryptionWithdrawn, .server = "%2", .number = 110})
            << "Der POP3-Server „%2“ (Port 110) bietet keine verschlüsselte Verbindung mehr an, obwohl er es bisher "
               "getan hat. Das kann bedeuten, dass jemand auf dem Weg zum Server die Verschlüsselung unterdrückt. "
               "Postfachname und Passwort wurden nicht gesendet.\n\nWenn Ihr Anbieter die Verschlüsselung wirklich "
               "abgeschaltet hat, wählen Sie im Anmeldedialog ausdrücklich die Verbindungssicherheit „Keine“.";
        // Both the server and the listing line carry markers here, so the message number cannot
        // land in either of them.
        QTest::newRow("bad listing")
            << FailureText({.kind = Kind::BadListing, .server = "%2%3", .number = 1, .detail = "+OK %1 %3"})
            << "Der POP3-Server „%2%3“ hat für Nachricht 1 keine gültige Nummer und Größe genannt („+OK %1 %3“). Die "
               "Verbindung wird daher abgebrochen; es wurde nichts gelöscht.";
        // The name holds two adjacent markers, while 90 and "448" still have to be placed after
        // it.
        QTest::newRow("table full")
            << FailureText({.kind = Kind::TableFull, .server = "%1%2", .number = 90, .detail = "448"})
            << "Der POP3-Server „%1%2“ hat mehr Daten geschickt, als Mailvane im Speicher halten kann (über 448 MB). "
               "Das Einlesen wurde daher nach 90 Nachrichten beendet; sie bleiben in der Liste. Die Verbindung wurde "
               "ohne QUIT beendet, es wurde nichts gelöscht.";
        // The server "%3" and the command "TOP %1 25" each keep their markers, and 300 lands only
        // as the seconds.
        QTest::newRow("too slow")
            << FailureText({.kind = Kind::ReplyTooSlow, .server = "%3", .number = 300, .detail = "TOP %1 25"})
            << "Die Antwort des POP3-Servers „%3“ auf „TOP %1 25“ ist nach 300 sec. noch nicht vollständig, obwohl "
               "immer wieder Daten kommen. Die Verbindung wird daher abgebrochen.";
        // section('\n', 0, 0) keeps only the first line, so only the headline with name and port
        // is checked here.
        QTest::newRow("clear-text question")
            << ClearTextQuestion("pop%2.example.org", 110).section(QLatin1Char('\n'), 0, 0)
            << "Der POP3-Server „pop%2.example.org“ (Port 110) bietet keine verschlüsselte Verbindung an.";
        // When asked with LogonMethod::OAuth2, the first line is the same as for a password.
        QTest::newRow("clear-text question for a token")
            << ClearTextQuestion("pop%2.example.org", 110, LogonMethod::OAuth2).section(QLatin1Char('\n'), 0, 0)
            << "Der POP3-Server „pop%2.example.org“ (Port 110) bietet keine verschlüsselte Verbindung an.";
        // section('\n', 0, 2) keeps the first three lines: the headline, the empty line, and the
        // third argument "%1", which appears exactly as given.
        QTest::newRow("certificate question")
            << CertificateQuestion("%2", 995, "%1", {}, QByteArray(64, 'a')).section(QLatin1Char('\n'), 0, 2)
            << "Das Zertifikat des POP3-Servers „%2“ (Port 995) wurde nicht anerkannt:\n\n%1";
        // With different fourth and fifth byte arrays and no third text, the first line becomes
        // the warning that the certificate has changed.
        QTest::newRow("changed certificate")
            << CertificateQuestion("%2", 995, {}, QByteArray(64, 'b'), QByteArray(64, 'a')).section(QLatin1Char('\n'), 0, 0)
            << "WARNUNG: Das Zertifikat des POP3-Servers „%2“ (Port 995) hat sich geändert, seit Sie ihm vertraut "
               "haben. Genau so sieht es aus, wenn sich jemand zwischen Sie und den Server schaltet, um Postfachname und "
               "Passwort mitzulesen.";
        // The arguments are name, count and total: "Privat%2", 5 and 100 give "Privat%2: 5 von 100
        // ...", and the 5 stays out of the name.
        QTest::newRow("an account's progress") << AccountProgressText("Privat%2", 5, 100) << "Privat%2: 5 von 100 ...";
    }
    void placeholdersInNamesStayAsTheyAre()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // Every kind has words of its own.
    void everyKindIsWorded()
    {
        // The loop tries every integer from 0 up to TrustNotStored. It reaches each kind only
        // while the kinds are numbered from zero without gaps and TrustNotStored is the highest.
        // server is set to "x" so that kinds naming a server have one, and a kind without words is
        // reported by its number.
        for (int kind = 0; kind <= int(SessionFailure::Kind::TrustNotStored); ++kind)
            QVERIFY2(!FailureText({.kind = SessionFailure::Kind(kind), .server = "x"}).isEmpty(),
                     qPrintable(QString::number(kind)));
    }

    // Callers branch on the category; a refused AUTH is a refused password
    // or a refused token by its mechanism.
    void category_data()
    {
        using Kind = SessionFailure::Kind;
        QTest::addColumn<SessionFailure>("failure");
        QTest::addColumn<FailureCategory>("category");
        // Refusals of both USER and PASS count as a refused password.
        QTest::newRow("PASS refused") << SessionFailure {.kind = Kind::PassRefused} << FailureCategory::PasswordRefused;
        QTest::newRow("USER refused") << SessionFailure {.kind = Kind::UserRefused} << FailureCategory::PasswordRefused;
        // For AuthRefused the category comes from detail, which holds the SASL mechanism. PLAIN
        // gives PasswordRefused, while OAUTHBEARER and XOAUTH2 give TokenRefused.
        QTest::newRow("AUTH PLAIN refused") << SessionFailure {.kind = Kind::AuthRefused, .detail = "PLAIN"}
                                            << FailureCategory::PasswordRefused;
        QTest::newRow("OAUTHBEARER refused") << SessionFailure {.kind = Kind::AuthRefused, .detail = "OAUTHBEARER"}
                                             << FailureCategory::TokenRefused;
        QTest::newRow("XOAUTH2 refused") << SessionFailure {.kind = Kind::AuthRefused, .detail = "XOAUTH2"}
                                         << FailureCategory::TokenRefused;
        QTest::newRow("server in trouble") << SessionFailure {.kind = Kind::ServerTroubleListing}
                                           << FailureCategory::ServerTrouble;
        QTest::newRow("silence") << SessionFailure {.kind = Kind::NoReply} << FailureCategory::ConnectionLost;
        // TLS trouble falls into two categories depending on when it happens: during use it is a
        // lost connection, and before logon it is a security matter.
        QTest::newRow("TLS broken while in use") << SessionFailure {.kind = Kind::TlsDisturbed}
                                                 << FailureCategory::ConnectionLost;
        QTest::newRow("TLS failed before logon") << SessionFailure {.kind = Kind::TlsFailedBeforeLogon}
                                                 << FailureCategory::Security;
        QTest::newRow("host unknown") << SessionFailure {.kind = Kind::HostNotFound} << FailureCategory::Unreachable;
    }
    void category()
    {
        QFETCH(SessionFailure, failure);
        QFETCH(FailureCategory, category);
        // Category() is read from the failure value itself; FailureText plays no part here.
        QCOMPARE(failure.Category(), category);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include supplies the
// meta-object code for the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(SessionMessagesTest)
#include "tst_session_messages.moc"
