<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="de_DE">
<context>
    <name>AccountLogs</name>
    <message>
        <source>Kommunikationsprotokoll</source>
        <translation>Communication log</translation>
    </message>
    <message>
        <source>Pro&amp;tokoll:</source>
        <translation>Lo&amp;g:</translation>
    </message>
    <message>
        <source>Kommunikationsprotokoll: %1</source>
        <extracomment>%1: the account&apos;s name</extracomment>
        <translation>Communication log: %1</translation>
    </message>
</context>
<context>
    <name>AccountTexts</name>
    <message>
        <source>Die Anmeldedaten konnten nicht gespeichert werden:
</source>
        <translation>The logon data could not be saved:
</translation>
    </message>
    <message>
        <source>Das Passwort wurde nicht gespeichert, weil kein Schlüsselbund des Desktops (Secret Service) erreichbar ist. Die Anmeldung läuft trotzdem; beim nächsten Mal geben Sie das Passwort bitte erneut ein.

(</source>
        <translation>The password was not saved because no keyring of the desktop (Secret Service) can be reached. The logon goes ahead; next time please enter the password again.

(</translation>
    </message>
</context>
<context>
    <name>AnnouncerTexts</name>
    <message>
        <source> Nachricht %1 %2</source>
        <extracomment>%1 the row&apos;s text, %2 &quot;markiert&quot; or &quot;nicht markiert&quot;</extracomment>
        <translation> Message %1 %2</translation>
    </message>
    <message>
        <source>markiert</source>
        <translation>marked</translation>
    </message>
    <message>
        <source>nicht markiert</source>
        <translation>not marked</translation>
    </message>
</context>
<context>
    <name>BodyForm</name>
    <message>
        <source>( - leer - )
</source>
        <translation>( - empty - )
</translation>
    </message>
    <message>
        <source>Spam-Urteil</source>
        <translation>Spam verdict</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>BrowserSignIn</name>
    <message>
        <source>kein freier Port</source>
        <translation>no free port</translation>
    </message>
</context>
<context>
    <name>CertificateTexts</name>
    <message>
        <source>Das Zertifikat ist selbst signiert.</source>
        <translation>The certificate is self-signed.</translation>
    </message>
    <message>
        <source>Das Zertifikat stammt nicht von einer vertrauenswürdigen Zertifizierungsstelle.</source>
        <translation>The certificate does not come from a trusted certification authority.</translation>
    </message>
    <message>
        <source>Das Zertifikat gilt nicht für diesen Servernamen.</source>
        <translation>The certificate is not valid for this server name.</translation>
    </message>
    <message>
        <source>Das Zertifikat ist abgelaufen.</source>
        <translation>The certificate has expired.</translation>
    </message>
    <message>
        <source>Das Zertifikat ist noch nicht gültig.</source>
        <translation>The certificate is not yet valid.</translation>
    </message>
    <message>
        <source>Das Zertifikat wurde widerrufen.</source>
        <translation>The certificate has been revoked.</translation>
    </message>
    <message>
        <source>Der Server hat kein Zertifikat vorgelegt.</source>
        <translation>The server did not present a certificate.</translation>
    </message>
    <message>
        <source>Das Zertifikat wurde nicht anerkannt (%1).</source>
        <translation>The certificate was not accepted (%1).</translation>
    </message>
</context>
<context>
    <name>CommandLineTexts</name>
    <message>
        <source>Es wurden nicht genügend Parameter angegeben.</source>
        <translation>Not enough parameters were given.</translation>
    </message>
    <message>
        <source>Es wurden zu viele Parameter angegeben.</source>
        <translation>Too many parameters were given.</translation>
    </message>
    <message>
        <source>Der Name des POP3-Servers scheint nicht korrekt zu sein.</source>
        <translation>The name of the POP3 server does not seem to be correct.</translation>
    </message>
    <message>
        <source>Es wurde kein Postfachname angegeben.</source>
        <translation>No mailbox name was given.</translation>
    </message>
    <message>
        <source>Kein Passwort angegeben.</source>
        <translation>No password given.</translation>
    </message>
    <message>
        <source>Passwort für %1 auf %2: </source>
        <translation>Password for %1 on %2: </translation>
    </message>
    <message>
        <source>Bei der parametergesteuerten Ausführung des Programms ist es zu einem Fehler gekommen: </source>
        <translation>An error occurred while running the program from its command line: </translation>
    </message>
    <message>
        <source>Möchten Sie einen kurzen Blick in die Online-Hilfe werfen?</source>
        <translation>Would you like to take a quick look at the online help?</translation>
    </message>
    <message>
        <source>Es wurde kein Kontoname angegeben.</source>
        <translation>No account name was given.</translation>
    </message>
</context>
<context>
    <name>ConditionForm</name>
    <message>
        <source>%1: Markieren nach Bedingung</source>
        <translation>%1: Mark by condition</translation>
    </message>
    <message>
        <source>Von enthält:</source>
        <translation>From contains:</translation>
    </message>
    <message>
        <source>An enthält:</source>
        <translation>To contains:</translation>
    </message>
    <message>
        <source>Betreff enthält:</source>
        <translation>Subject contains:</translation>
    </message>
    <message>
        <source>Größe ab (KB):</source>
        <translation>Size from (KB):</translation>
    </message>
    <message>
        <source>ver&amp;wenden</source>
        <translation>&amp;use</translation>
    </message>
    <message>
        <source>Erhalten vor verwenden</source>
        <translation>Use received before</translation>
    </message>
    <message>
        <source>Erhalten vor:</source>
        <translation>Received before:</translation>
    </message>
    <message>
        <source>Spam-Wert ab:</source>
        <translation>Spam score from:</translation>
    </message>
    <message>
        <source>Vom An&amp;bieter als Spam markiert</source>
        <translation>Marked as spam by the &amp;provider</translation>
    </message>
    <message>
        <source>&amp;Markieren</source>
        <translation>&amp;Mark</translation>
    </message>
    <message>
        <source>&amp;Abbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Passende Nachrichten: %1</source>
        <translation>Matching messages: %1</translation>
    </message>
</context>
<context>
    <name>ConnectionSecurity</name>
    <message>
        <source>Automatisch</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Keine</source>
        <translation>None</translation>
    </message>
</context>
<context>
    <name>DeletionReport</name>
    <message>
        <source>Von %1 markierten Nachrichten wurden %2 gelöscht.</source>
        <translation>Of %1 marked messages, %2 were deleted.</translation>
    </message>
    <message>
        <source>: %1 anhand ihrer Kennung (UIDL), %2 anhand ihrer Kopfzeilen (Message-ID, Absender, Datum und Betreff gleich).</source>
        <translation>: %1 by their unique id (UIDL), %2 by their header lines (same Message-ID, sender, date and subject).</translation>
    </message>
    <message>
        <source>

Der Server hat die Kennungen (UIDL) seiner Nachrichten seit dem Einlesen geändert.</source>
        <translation>

The server has changed the unique ids (UIDL) of its messages since the listing.</translation>
    </message>
    <message>
        <source>markierte Nachricht ließ sich weder an ihrer Kennung noch an ihren Kopfzeilen wiederfinden; sie wurde nicht angetastet.</source>
        <translation>marked message could be found neither by its unique id nor by its header lines; it was left alone.</translation>
    </message>
    <message>
        <source>markierte Nachrichten ließen sich weder an ihrer Kennung noch an ihren Kopfzeilen wiederfinden; sie wurden nicht angetastet.</source>
        <translation>marked messages could be found neither by their unique ids nor by their header lines; they were left alone.</translation>
    </message>
    <message>
        <source>markierte Nachricht war schon nicht mehr auf dem Server.</source>
        <translation>marked message was no longer on the server.</translation>
    </message>
    <message>
        <source>markierte Nachrichten waren schon nicht mehr auf dem Server.</source>
        <translation>marked messages were no longer on the server.</translation>
    </message>
    <message>
        <source>markierte Nachricht wurde nicht angetastet, weil sie sich nicht sicher wiederfinden ließ:</source>
        <translation>marked message was left alone because it could not be found for certain:</translation>
    </message>
    <message>
        <source>markierte Nachrichten wurden nicht angetastet, weil sie sich nicht sicher wiederfinden ließen:</source>
        <translation>marked messages were left alone because they could not be found for certain:</translation>
    </message>
    <message>
        <source>mit einer Kennung (UIDL), die mehrfach vorkommt</source>
        <translation>with a unique id (UIDL) that occurs more than once</translation>
    </message>
    <message>
        <source>mit einer anderen Größe als in der Liste</source>
        <translation>with a size other than in the list</translation>
    </message>
    <message>
        <source>ohne Kennung (UIDL) vom Server</source>
        <translation>without a unique id (UIDL) from the server</translation>
    </message>
    <message>
        <source>mit Kopfzeilen (Message-ID, Absender, Datum, Betreff), die mehrfach vorkommen</source>
        <translation>with header lines (Message-ID, sender, date, subject) that occur more than once</translation>
    </message>
    <message>
        <source>ohne ihre Kennung auf dem Server, und die Kopfzeilen ließen sich nicht lesen (TOP)</source>
        <translation>without their unique id on the server, and the header lines could not be read (TOP)</translation>
    </message>
    <message>
        <source>wegen fehlerhafter oder widersprüchlicher Listen des Servers (UIDL, LIST)</source>
        <translation>because of faulty or contradictory lists from the server (UIDL, LIST)</translation>
    </message>
    <message>
        <source>

Sie stehen nach dem neuen Einlesen wieder in der Liste.</source>
        <translation>

They are back in the list after the new listing.</translation>
    </message>
    <message>
        <source>mit denselben Kopfzeilen (Message-ID, Absender, Datum, Betreff) auf dem Server, aber einem anderen Text als in der Liste</source>
        <translation>with the same header lines (Message-ID, sender, date, subject) on the server, but another text than in the list</translation>
    </message>
</context>
<context>
    <name>ExampleAccount</name>
    <message>
        <source>ihr.name@example.com</source>
        <extracomment>The mailbox the logon dialog shows before the user enters one</extracomment>
        <translation>your.name@example.com</translation>
    </message>
</context>
<context>
    <name>HelpTexts</name>
    <message>
        <source>Die Online-Hilfe konnte leider nicht gefunden werden ...</source>
        <translation>Sorry, the online help could not be found ...</translation>
    </message>
    <message>
        <source>HTML-Hilfetext wurde an den Standard-Browser geschickt ...</source>
        <translation>The HTML help was sent to the default browser ...</translation>
    </message>
</context>
<context>
    <name>InfoForm</name>
    <message>
        <source>Verbesserungsvorschläge sind mir immer gern willkommen.</source>
        <translation>Suggestions for improvement are always welcome.</translation>
    </message>
    <message>
        <source>Weitere interessante Tools und Infos finden Sie auf meiner Web-Site unter </source>
        <translation>You will find more interesting tools and information on my web site at </translation>
    </message>
    <message>
        <source>Klicken Sie hier, um noch mehr interessante %1-Programme kennenzulernen ...</source>
        <extracomment>%1 the maker&apos;s short name</extracomment>
        <translation>Click here to get to know more interesting %1 programs ...</translation>
    </message>
    <message>
        <source>&amp;Wer ist %1?</source>
        <extracomment>%1 the maker&apos;s short name; the access keys (&amp;) of the window&apos;s buttons are unique within it</extracomment>
        <translation>&amp;Who is %1?</translation>
    </message>
    <message>
        <source>&amp;Mail an %1 schreiben</source>
        <extracomment>%1 the maker&apos;s short name</extracomment>
        <translation>Send &amp;mail to %1</translation>
    </message>
    <message>
        <source>Die Startseite von &amp;%1 öffnen</source>
        <extracomment>%1 the maker&apos;s short name</extracomment>
        <translation>Open the home page of &amp;%1</translation>
    </message>
    <message>
        <source>Fenster &amp;schliessen</source>
        <translation>&amp;Close window</translation>
    </message>
    <message>
        <source>... bringt Sie zurück zum Programm</source>
        <translation>... takes you back to the program</translation>
    </message>
    <message>
        <source>... startet Ihren Web-Browser mit dem Ziel %1</source>
        <translation>... starts your web browser with the address %1</translation>
    </message>
    <message>
        <source>... startet Ihr E-Mail-Programm für eine Nachricht an mich unter &apos;&apos;%1&apos;&apos;</source>
        <extracomment>%1 the maker&apos;s support address</extracomment>
        <translation>... starts your e-mail program for a message to me at &apos;&apos;%1&apos;&apos;</translation>
    </message>
    <message>
        <source>Info über %1</source>
        <translation>About %1</translation>
    </message>
</context>
<context>
    <name>ListFilter</name>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Absender, Empfänger oder Betreff enthält …</source>
        <translation>Sender, recipient or subject contains …</translation>
    </message>
</context>
<context>
    <name>LogView</name>
    <message>
        <source>&amp;Kopieren</source>
        <extracomment>The access keys (&amp;) of the log&apos;s menu are unique within the menu.</extracomment>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>&amp;Alles markieren</source>
        <translation>Select &amp;all</translation>
    </message>
    <message>
        <source>Protokoll &amp;speichern unter ...</source>
        <translation>&amp;Save log as ...</translation>
    </message>
    <message>
        <source>Protokoll speichern unter</source>
        <translation>Save log as</translation>
    </message>
    <message>
        <source>mailvane-protokoll.txt</source>
        <extracomment>The file name the save dialog suggests</extracomment>
        <translation>mailvane-log.txt</translation>
    </message>
    <message>
        <source>Textdateien (*.txt);;Alle Dateien (*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>Das Protokoll konnte nicht in „%1“ gespeichert werden: %2</source>
        <extracomment>%1 the file, %2 the system&apos;s reason</extracomment>
        <translation>The log could not be saved to “%1”: %2</translation>
    </message>
</context>
<context>
    <name>LoginForm</name>
    <message>
        <source>%1: Anmeldungsdaten</source>
        <extracomment>The dialog&apos;s caption; %1 the program&apos;s name</extracomment>
        <translation>%1: Logon data</translation>
    </message>
    <message>
        <source>POP3-Server</source>
        <translation>POP3 server</translation>
    </message>
    <message>
        <source>Postfach</source>
        <translation>Mailbox</translation>
    </message>
    <message>
        <source>Passwort</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Verbindung</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>Verschlüsselung der Verbindung: „Automatisch“ nutzt sie, wenn der Server sie anbietet</source>
        <translation>Encryption of the connection: “Automatic” uses it when the server offers it</translation>
    </message>
    <message>
        <source>A&amp;nmeldung:</source>
        <extracomment>The access keys (&amp;) of the logon dialog are unique within the dialog.</extracomment>
        <translation>&amp;Logon:</translation>
    </message>
    <message>
        <source>Im Browser anmelden (OAuth2)</source>
        <translation>Sign in in the browser (OAuth2)</translation>
    </message>
    <message>
        <source>Wo der Anbieter keine Passwörter mehr annimmt (Microsoft 365, Outlook.com, Gmail), melden Sie sich im Browser an</source>
        <translation>Where the provider no longer accepts passwords (Microsoft 365, Outlook.com, Gmail), sign in in the browser</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Abbruch</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Zusatzinfo</source>
        <translation>&amp;More info</translation>
    </message>
    <message>
        <source>Zusatzinfo:<byte value="xd"/><byte value="xd"/>Normalerweise verläuft die Kommunikation zwischen POP3-Client und Server über den Port 110, auf den das Programm auch standardmäßig eingestellt ist.<byte value="xd"/><byte value="xd"/>Nichtsdestotrotz können Sie Ihr Mailkonto (falls nötig) auch über einen anderen Port ansteuern. Geben Sie direkt nach dem Server-Namen einen Doppelpunkt ein, gefolgt von der zu verwendenden Portnummer.<byte value="xd"/><byte value="xd"/>Hier ein Beispiel für den Port 3125:<byte value="xd"/><byte value="xd"/></source>
        <extracomment>Followed by the example server&apos;s name and &quot;:3125&quot;</extracomment>
        <translation>More info:<byte value="xd"/><byte value="xd"/>Communication between a POP3 client and server normally runs over port 110, which is also the program&apos;s default.<byte value="xd"/><byte value="xd"/>Nevertheless you can reach your mail account (if need be) over another port. Type a colon directly after the server name, followed by the port number to use.<byte value="xd"/><byte value="xd"/>Here is an example for port 3125:<byte value="xd"/><byte value="xd"/></translation>
    </message>
    <message>
        <source>&amp;Konto:</source>
        <translation>&amp;Account:</translation>
    </message>
    <message>
        <source>Ein Name für dieses Konto, etwa „Privat“ oder „Verein“</source>
        <translation>A name for this account, such as “Private” or “Club”</translation>
    </message>
    <message>
        <source>Konto &amp;entfernen</source>
        <translation>&amp;Remove account</translation>
    </message>
    <message>
        <source>Neues Konto …</source>
        <translation>New account …</translation>
    </message>
    <message>
        <source>Die Einstellungen konnten nicht gespeichert werden; das Konto bleibt eingerichtet.</source>
        <translation>The settings could not be saved; the account stays set up.</translation>
    </message>
    <message>
        <source>Die Einstellungen konnten nicht gespeichert werden; das Konto bleibt ohne Namen.</source>
        <translation>The settings could not be saved; the account stays without a name.</translation>
    </message>
    <message>
        <source>&amp;Speichern</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Das Konto „%1“ entfernen? Sein Passwort und seine Anmeldung im Browser werden dabei aus dem Schlüsselbund gelöscht.</source>
        <extracomment>%1: the account&apos;s name</extracomment>
        <translation>Remove the account “%1”? Its password and its sign-in in the browser are deleted from the keyring.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Nachrichtenübersicht</source>
        <translation>Message overview</translation>
    </message>
    <message>
        <source>Eingabe = Auswahl, Doppelklick = Preview</source>
        <translation>Enter = select, double-click = preview</translation>
    </message>
    <message>
        <source>Mar&amp;kierung löschen</source>
        <extracomment>The access keys (&amp;) of the main window&apos;s buttons are unique within the window.</extracomment>
        <translation>Clear mar&amp;ks</translation>
    </message>
    <message>
        <source>Auswahl der &amp;Markierung hinzufügen</source>
        <translation>Add selection to &amp;marks</translation>
    </message>
    <message>
        <source>Aus&amp;wahl löschen</source>
        <translation>Clear s&amp;election</translation>
    </message>
    <message>
        <source>&amp;Alle auswählen</source>
        <translation>Select &amp;all</translation>
    </message>
    <message>
        <source>Auswahl &amp;umkehren</source>
        <translation>In&amp;vert selection</translation>
    </message>
    <message>
        <source>Kommunikationsprotokoll</source>
        <translation>Communication log</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>Mailmagazin</source>
        <translation>Mail magazine</translation>
    </message>
    <message>
        <source>Klicken Sie hier für die neuesten Nachrichten aus dem Mailmagazin ...</source>
        <translation>Click here for the latest news from the mail magazine ...</translation>
    </message>
    <message>
        <source>Zeit bis Time-Out</source>
        <translation>Time until time-out</translation>
    </message>
    <message>
        <source>Bei &amp;POP3-Server anmelden</source>
        <translation>Log on to &amp;POP3 server</translation>
    </message>
    <message>
        <source>Markierte Mails &amp;löschen</source>
        <translation>&amp;Delete marked mails</translation>
    </message>
    <message>
        <source>&amp;Info</source>
        <translation>&amp;Info</translation>
    </message>
    <message>
        <source>&amp;Hilfe</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Ende</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>Größe und Lage des Fensters konnten nicht gespeichert werden:
</source>
        <translation>The size and position of the window could not be saved:
</translation>
    </message>
    <message>
        <source>%1, Nachricht %2</source>
        <extracomment>The preview&apos;s caption: %1 the main window&apos;s caption, %2 the message&apos;s number</extracomment>
        <translation>%1, message %2</translation>
    </message>
    <message>
        <source>Alle K&amp;onten prüfen</source>
        <translation>Check all acc&amp;ounts</translation>
    </message>
    <message>
        <source>Ein Konto namens „%1“ ist nicht eingerichtet.</source>
        <translation>No account named “%1” is set up.</translation>
    </message>
    <message>
        <source>Ko&amp;nten …</source>
        <translation>A&amp;ccounts …</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>&amp;Ja</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Nein</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>MessageTable</name>
    <message>
        <source>Nr.:</source>
        <translation>No.:</translation>
    </message>
    <message>
        <source>Von:</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>An:</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>Betreff:</source>
        <translation>Subject:</translation>
    </message>
    <message>
        <source>Erhalten</source>
        <translation>Received</translation>
    </message>
    <message>
        <source>Größe:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>Anbieter:</source>
        <translation>Provider:</translation>
    </message>
    <message>
        <source>Spam:</source>
        <translation>Spam:</translation>
    </message>
    <message>
        <source>%1 markiert</source>
        <extracomment>What a screen reader says of a marked row; %1 its number</extracomment>
        <translation>%1 marked</translation>
    </message>
    <message>
        <source>Konto:</source>
        <translation>Account:</translation>
    </message>
</context>
<context>
    <name>OAuth2Access</name>
    <message>
        <source>Für den Server %1 ist kein Anbieter für die Anmeldung im Browser bekannt. Ein Anbieter wird mit seinen Servern (Schlüssel Servers) in der Datei oauth2-providers.ini eingetragen; Näheres steht in der Hilfe.</source>
        <translation>No provider for signing in in the browser is known for the server %1. A provider is entered with its servers (key Servers) in the file oauth2-providers.ini; the help has the details.</translation>
    </message>
    <message>
        <source>Der Zugangsschlüssel wird vom TokenCommand geholt ...</source>
        <translation>The access token is being fetched by the TokenCommand ...</translation>
    </message>
    <message>
        <source>Der Zugang zum Mailkonto wird erneuert ...</source>
        <translation>Access to the mail account is being renewed ...</translation>
    </message>
    <message>
        <source>Die gespeicherte Anmeldung bei %1 gilt nicht mehr (%2). Bitte melden Sie sich im Browser, der sich jetzt öffnet, neu an.</source>
        <translation>The stored sign-in with %1 is no longer valid (%2). Please sign in again in the browser that opens now.</translation>
    </message>
    <message>
        <source>Warte auf die Anmeldung im Browser ... (Esc bricht ab)</source>
        <translation>Waiting for the sign-in in the browser ... (Esc cancels)</translation>
    </message>
    <message>
        <source>Die Anmeldung konnte nicht gespeichert werden, weil kein Schlüsselbund des Desktops (Secret Service) erreichbar ist. Beim nächsten Start fragt Mailvane erneut im Browser.

(</source>
        <translation>The sign-in could not be saved because no keyring of the desktop (Secret Service) can be reached. At the next start Mailvane asks again in the browser.

(</translation>
    </message>
</context>
<context>
    <name>PasswordInputTexts</name>
    <message>
        <source>Die Standardeingabe konnte nicht gelesen werden.</source>
        <translation>Standard input could not be read.</translation>
    </message>
    <message>
        <source>Das Passwort von der Standardeingabe ist länger als 4096 Bytes.</source>
        <translation>The password from standard input is longer than 4096 bytes.</translation>
    </message>
    <message>
        <source>Kein Passwort angegeben: die Standardeingabe ist leer.</source>
        <translation>No password given: standard input is empty.</translation>
    </message>
    <message>
        <source>Kein Passwort angegeben: die Zeile von der Standardeingabe ist leer.</source>
        <translation>No password given: the line from standard input is empty.</translation>
    </message>
    <message>
        <source>Das Passwort von der Standardeingabe enthält ein Nullzeichen.</source>
        <translation>The password from standard input contains a null character.</translation>
    </message>
    <message>
        <source>Das Passwort von der Standardeingabe ist kein gültiger UTF-8-Text.</source>
        <translation>The password from standard input is not valid UTF-8 text.</translation>
    </message>
</context>
<context>
    <name>Pop3Connection</name>
    <message>
        <source>Kopf und etwas Text der Nachricht %1 eingelesen</source>
        <translation>Header and some text of message %1 read</translation>
    </message>
</context>
<context>
    <name>Pop3Session</name>
    <message>
        <source>%1 - %2 für %3</source>
        <extracomment>The window&apos;s caption while an account is read: %1 the program, %2 the server, %3 the mailbox</extracomment>
        <translation>%1 - %2 for %3</translation>
    </message>
    <message>
        <source>Das Mailkonto wird eingelesen ...</source>
        <translation>Reading the mail account ...</translation>
    </message>
    <message>
        <source>Sie haben keine Nachrichten zum Löschen markiert ...</source>
        <translation>You have not marked any messages for deletion ...</translation>
    </message>
    <message>
        <source>Die Verbindung zum Server wurde beendet. Zum Löschen meldet sich Mailvane neu an.</source>
        <translation>The connection to the server has ended. To delete, Mailvane logs on again.</translation>
    </message>
    <message>
        <source>Verbindung beendet; Liste und Markierungen bleiben</source>
        <translation>Connection ended; list and marks stay</translation>
    </message>
    <message>
        <source>Neue Anmeldung zum Löschen der markierten Mails ...</source>
        <translation>New logon to delete the marked mails ...</translation>
    </message>
    <message>
        <source>Nachrichtenübersicht (%1)</source>
        <extracomment>The list&apos;s caption; %1 the number of rows</extracomment>
        <translation>Message overview (%1)</translation>
    </message>
    <message>
        <source>Abbruch wegen Fehler</source>
        <translation>Cancelled because of an error</translation>
    </message>
    <message>
        <source>Verbindung ist verschlüsselt (%1)</source>
        <extracomment>%1 the protocol and cipher</extracomment>
        <translation>Connection is encrypted (%1)</translation>
    </message>
</context>
<context>
    <name>ProgramInfo</name>
    <message>
        <source>Komplette eMail-Pflege ohne Download</source>
        <translation>Complete e-mail care without download</translation>
    </message>
</context>
<context>
    <name>ProviderTexts</name>
    <message>
        <source>Für die Anmeldung im Browser bei „%1“ fehlt: %2.

Wer Mailvane weitergibt, registriert dafür beim Anbieter eine eigene Anwendung (Client-ID) und trägt sie beim Bauen ein. Sie können sie auch selbst eintragen, ohne das Programm neu zu bauen: in der Gruppe [%1] der Datei
%3
(Schlüssel ClientId, bei Bedarf ClientSecret). Näheres steht in der Hilfe.</source>
        <translation>Signing in in the browser with “%1” lacks: %2.

Whoever passes Mailvane on registers an application of their own with the provider (client ID) and enters it when building. You can also enter it yourself without rebuilding the program: in the group [%1] of the file
%3
(key ClientId, if needed ClientSecret). The help has the details.</translation>
    </message>
    <message>
        <source>Die Adresse „%1“ (Schlüssel %2 in der Datei %3) wird nicht verwendet: Sie muss mit https:// beginnen. Unverschlüsselt (http://) geht nur eine Adresse auf diesem Rechner (127.0.0.1, ::1 oder localhost).</source>
        <extracomment>%1: the address as written, %2: its key, %3: the file</extracomment>
        <translation>The address “%1” (key %2 in the file %3) is not used: it must begin with https://. Only an address on this computer (127.0.0.1, ::1 or localhost) may be reached unencrypted (http://).</translation>
    </message>
</context>
<context>
    <name>RedirectListener</name>
    <message>
        <source>Nicht gefunden.</source>
        <translation>Not found.</translation>
    </message>
    <message>
        <source>Diese Anmeldung gehört nicht zu der, auf die Mailvane wartet, und wurde zurückgewiesen.</source>
        <translation>This sign-in does not belong to the one Mailvane is waiting for and was refused.</translation>
    </message>
    <message>
        <source>Die Anmeldung wurde nicht erteilt. Sie können dieses Fenster schließen.</source>
        <translation>The sign-in was not granted. You can close this window.</translation>
    </message>
    <message>
        <source>Die Anmeldung ist erfolgt. Sie können dieses Fenster schließen und zu Mailvane zurückkehren.</source>
        <translation>The sign-in is complete. You can close this window and return to Mailvane.</translation>
    </message>
    <message>
        <source>de</source>
        <extracomment>The language of the page the browser shows after the sign-in</extracomment>
        <translation>en</translation>
    </message>
    <message>
        <source>Die Antwort enthält keinen Zugangsschlüssel.</source>
        <translation>The answer contains no access token.</translation>
    </message>
    <message>
        <source>Die Antwort des Anbieters ist größer als 1 MB und wurde nicht weiter gelesen.</source>
        <translation>The provider&apos;s reply is larger than 1 MB and was not read any further.</translation>
    </message>
</context>
<context>
    <name>RowJudgement</name>
    <message>
        <source>Spam</source>
        <translation>Spam</translation>
    </message>
    <message>
        <source>DMARC fehlgeschlagen</source>
        <translation>DMARC failed</translation>
    </message>
</context>
<context>
    <name>RowMenu</name>
    <message>
        <source> %1 %2 %3 markiert</source>
        <extracomment>%1 a number, %2 &quot;Nachricht&quot; or &quot;Nachrichten&quot;, %3 the rule (&quot;von diesem Absender&quot;, ...)</extracomment>
        <translation> %1 %2 %3 marked</translation>
    </message>
    <message>
        <source>Nachricht</source>
        <translation>message</translation>
    </message>
    <message>
        <source>Nachrichten</source>
        <translation>messages</translation>
    </message>
    <message>
        <source>Alle von diesem &amp;Absender markieren</source>
        <extracomment>The access keys (&amp;) of the row menu are unique within the menu.</extracomment>
        <translation>Mark all from this &amp;sender</translation>
    </message>
    <message>
        <source>von diesem Absender</source>
        <translation>from this sender</translation>
    </message>
    <message>
        <source>Alle von dieser &amp;Domain markieren</source>
        <translation>Mark all from this &amp;domain</translation>
    </message>
    <message>
        <source>von dieser Domain</source>
        <translation>from this domain</translation>
    </message>
    <message>
        <source>Alle mit diesem &amp;Betreff markieren</source>
        <translation>Mark all with this s&amp;ubject</translation>
    </message>
    <message>
        <source>mit diesem Betreff</source>
        <translation>with this subject</translation>
    </message>
    <message>
        <source>Absender auf die &amp;Sperrliste setzen</source>
        <translation>Put sender on the &amp;block list</translation>
    </message>
    <message>
        <source>D&amp;omain auf die Sperrliste setzen</source>
        <translation>Put d&amp;omain on the block list</translation>
    </message>
    <message>
        <source>Absender auf die &amp;Vertrauensliste setzen</source>
        <translation>Put sender on the &amp;trust list</translation>
    </message>
    <message>
        <source>&amp;Markieren nach Bedingung …</source>
        <translation>&amp;Mark by condition …</translation>
    </message>
    <message>
        <source>&amp;Listen bearbeiten …</source>
        <translation>Edit &amp;lists …</translation>
    </message>
    <message>
        <source>Die Listen konnten nicht gespeichert werden; „%1“ steht daher nicht auf der Liste.</source>
        <extracomment>%1 the sender or domain to be put on a list</extracomment>
        <translation>The lists could not be saved; “%1” is therefore not on the list.</translation>
    </message>
    <message>
        <source> „%1“ steht auf der Sperrliste; %2 markiert</source>
        <extracomment>%1 the sender or domain, %2 &quot;1 Nachricht&quot; or &quot;%1 Nachrichten&quot;</extracomment>
        <translation> “%1” is on the block list; %2 marked</translation>
    </message>
    <message>
        <source> „%1“ steht auf der Vertrauensliste</source>
        <extracomment>%1 the sender</extracomment>
        <translation> “%1” is on the trust list</translation>
    </message>
    <message>
        <source>Die Listen konnten nicht gespeichert werden; sie bleiben, wie sie waren.</source>
        <translation>The lists could not be saved; they stay as they were.</translation>
    </message>
</context>
<context>
    <name>RunController</name>
    <message>
        <source>Es ist noch kein Konto eingerichtet. Legen Sie im Anmeldedialog („Bei POP3-Server anmelden“) unter „Konto:“ eines an.</source>
        <translation>No account is set up yet. Set one up in the logon dialog (“Log on to POP3 server”) under “Account:”.</translation>
    </message>
    <message>
        <source>Das Passwort konnte nicht aus dem Schlüsselbund gelesen werden.</source>
        <translation>The password could not be read from the keyring.</translation>
    </message>
    <message>
        <source>Diese Konten wurden nicht eingelesen:</source>
        <translation>These accounts were not read:</translation>
    </message>
    <message>
        <source> Anmeldung im Browser abgebrochen</source>
        <translation> Sign-in in the browser cancelled</translation>
    </message>
    <message>
        <source> Anmeldung beim Anbieter gescheitert</source>
        <translation> Sign-in with the provider failed</translation>
    </message>
    <message>
        <source>Anmeldung im Browser abgebrochen</source>
        <translation>Sign-in in the browser cancelled</translation>
    </message>
    <message>
        <source>Alle markierten Nachrichten löschen?</source>
        <translation>Delete all marked messages?</translation>
    </message>
    <message>
        <source>

1 markierte Nachricht ist durch den Filter ausgeblendet.</source>
        <translation>

1 marked message is hidden by the filter.</translation>
    </message>
    <message>
        <source>

%1 markierte Nachrichten sind durch den Filter ausgeblendet.</source>
        <translation>

%1 marked messages are hidden by the filter.</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <extracomment>%1: &quot;1 Nachricht&quot;, &quot;3 Nachrichten&quot; or, after the first account, a bare number; %2: the account&apos;s name</extracomment>
        <translation>%1 in %2</translation>
    </message>
    <message>
        <source>

In %1 wird nichts gelöscht: nicht vollständig eingelesen.</source>
        <extracomment>%1: names of accounts whose listing failed</extracomment>
        <translation>

Nothing is deleted in %1: not read completely.</translation>
    </message>
    <message>
        <source>Gelöschte Nachrichten als &amp;Spam lernen</source>
        <translation>Learn deleted messages as &amp;spam</translation>
    </message>
    <message>
        <source>Sie haben keine Nachrichten zum Löschen markiert ...</source>
        <translation>You have not marked any messages for deletion ...</translation>
    </message>
    <message>
        <source>     [ Der Server hat den Zugangsschlüssel abgelehnt; er wird einmal erneuert ]<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>     [ The server refused the access token; it is renewed once ]<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>%1; %2 nach der Sperrliste markiert</source>
        <extracomment>%1: the accounts&apos; outcome, %2: &quot;1 Nachricht&quot; or &quot;%1 Nachrichten&quot;</extracomment>
        <translation>%1; %2 marked by the block list</translation>
    </message>
    <message>
        <source> Konto komplett eingelesen; %1 nach der Sperrliste markiert</source>
        <extracomment>%1 &quot;1 Nachricht&quot; or &quot;%1 Nachrichten&quot;</extracomment>
        <translation> Account read completely; %1 marked by the block list</translation>
    </message>
    <message>
        <source>%1; %2 ab Spam-Wert %3 markiert</source>
        <extracomment>%1: the accounts&apos; outcome, %2: &quot;1 Nachricht&quot; or &quot;%1 Nachrichten&quot;, %3 the spam score from which rows are marked</extracomment>
        <translation>%1; %2 marked from spam score %3</translation>
    </message>
    <message>
        <source> Konto komplett eingelesen; %1 ab Spam-Wert %2 markiert</source>
        <extracomment>%1 &quot;1 Nachricht&quot; or &quot;%1 Nachrichten&quot;, %2 the spam score from which rows are marked</extracomment>
        <translation> Account read completely; %1 marked from spam score %2</translation>
    </message>
</context>
<context>
    <name>RunTexts</name>
    <message>
        <source>1 Nachricht</source>
        <translation>1 message</translation>
    </message>
    <message>
        <source>%1 Nachrichten</source>
        <translation>%1 messages</translation>
    </message>
    <message>
        <source> %1 als %2 gelernt</source>
        <extracomment>%1 &quot;1 Nachricht&quot; or &quot;%1 Nachrichten&quot;, %2 &quot;Spam&quot; or &quot;erwünscht&quot;</extracomment>
        <translation> %1 learned as %2</translation>
    </message>
    <message>
        <source>Spam</source>
        <translation>spam</translation>
    </message>
    <message>
        <source>erwünscht</source>
        <translation>wanted</translation>
    </message>
    <message>
        <source>; %1 von Absendern der Vertrauensliste nicht als Spam gelernt</source>
        <extracomment>%1 &quot;1 Nachricht&quot; or &quot;%1 Nachrichten&quot;</extracomment>
        <translation>; %1 from senders on the trust list not learned as spam</translation>
    </message>
    <message>
        <source>Die Sperrliste und die Vertrauensliste in der Einstellungsdatei „%1“ enthalten</source>
        <translation>The block list and the trust list in the settings file “%1” contain</translation>
    </message>
    <message>
        <source>Die Sperrliste in der Einstellungsdatei „%1“ enthält</source>
        <translation>The block list in the settings file “%1” contains</translation>
    </message>
    <message>
        <source>Die Vertrauensliste in der Einstellungsdatei „%1“ enthält</source>
        <translation>The trust list in the settings file “%1” contains</translation>
    </message>
    <message>
        <source>lässt beide Listen in der Datei, wie sie sind</source>
        <translation>leaves both lists in the file as they are</translation>
    </message>
    <message>
        <source>lässt die Liste in der Datei, wie sie ist</source>
        <translation>leaves the list in the file as it is</translation>
    </message>
    <message>
        <source> Einträge, die Mailvane nicht lesen kann (keine Adresse oder Domain, Steuerzeichen oder unsichtbare Zeichen, länger als %1 Zeichen).<byte value="xd"/>
<byte value="xd"/>
Mailvane verwendet die übrigen Einträge und %2. Änderungen daran speichert Mailvane erst, wenn diese Einträge in der Datei berichtigt sind.</source>
        <extracomment>Follows &quot;Die Sperrliste ... enthält&quot;; %1 the longest entry allowed, %2 &quot;lässt die Liste ...&quot;</extracomment>
        <translation> entries that Mailvane cannot read (no address or domain, control or invisible characters, longer than %1 characters).<byte value="xd"/>
<byte value="xd"/>
Mailvane uses the other entries and %2. Mailvane saves changes to them only once these entries are corrected in the file.</translation>
    </message>
</context>
<context>
    <name>SenderListsForm</name>
    <message>
        <source>%1: Listen bearbeiten</source>
        <translation>%1: Edit lists</translation>
    </message>
    <message>
        <source>Entfernen</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>%1: Entfernen</source>
        <extracomment>The remove button&apos;s name for a screen reader; %1 the list (&quot;Sperrliste&quot;)</extracomment>
        <translation>%1: Remove</translation>
    </message>
    <message>
        <source>&amp;Sperrliste:</source>
        <translation>&amp;Block list:</translation>
    </message>
    <message>
        <source>&amp;Vertrauensliste:</source>
        <translation>&amp;Trust list:</translation>
    </message>
    <message>
        <source>Adresse oder &amp;Domain:</source>
        <translation>Address or &amp;domain:</translation>
    </message>
    <message>
        <source>Zur S&amp;perrliste</source>
        <translation>Add to b&amp;lock list</translation>
    </message>
    <message>
        <source>Zur V&amp;ertrauensliste</source>
        <translation>Add to t&amp;rust list</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Abbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>„%1“ ist weder eine Adresse (name@example.org) noch eine Domain (example.org).</source>
        <translation>“%1” is neither an address (name@example.org) nor a domain (example.org).</translation>
    </message>
    <message>
        <source>Der Eintrag enthält Steuerzeichen oder unsichtbare Zeichen, etwa solche, die die Schreibrichtung umkehren. Solche Einträge nimmt Mailvane nicht auf.</source>
        <translation>The entry contains control or invisible characters, such as those that reverse the writing direction. Mailvane does not take such entries.</translation>
    </message>
    <message>
        <source>Der Eintrag ist länger als %1 Zeichen; so lang ist keine Adresse und keine Domain.</source>
        <translation>The entry is longer than %1 characters; no address and no domain is that long.</translation>
    </message>
</context>
<context>
    <name>ServerEntryTexts</name>
    <message>
        <source>Die Portnummer „%1“ ist ungültig. Erlaubt sind die Ports 1 bis 65535.</source>
        <translation>The port number “%1” is not valid. Ports 1 to 65535 are allowed.</translation>
    </message>
    <message>
        <source>Die IPv6-Adresse im Servernamen ist nicht mit „]“ abgeschlossen. Beispiel: [2001:db8::1]:995</source>
        <translation>The IPv6 address in the server name is not closed with “]”. Example: [2001:db8::1]:995</translation>
    </message>
    <message>
        <source>„%1“ in eckigen Klammern ist keine IPv6-Adresse. Beispiel: [2001:db8::1]:995</source>
        <translation>“%1” in square brackets is not an IPv6 address. Example: [2001:db8::1]:995</translation>
    </message>
    <message>
        <source>Nach der IPv6-Adresse in eckigen Klammern darf nur ein Doppelpunkt mit der Portnummer folgen. Beispiel: [2001:db8::1]:995</source>
        <translation>After the IPv6 address in square brackets only a colon with the port number may follow. Example: [2001:db8::1]:995</translation>
    </message>
</context>
<context>
    <name>SessionMessages</name>
    <message>
        <source>„%1“</source>
        <extracomment>A server&apos;s name or a command quoted in a message</extracomment>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>Postfachname und Passwort dürfen keinen Zeilenumbruch enthalten. Die Anmeldung wurde nicht gestartet.</source>
        <translation>Mailbox name and password must not contain a line break. The logon was not started.</translation>
    </message>
    <message>
        <source>Es wurde kein POP3-Server angegeben. Bitte tragen Sie den Namen des POP3-Servers ein.</source>
        <translation>No POP3 server was given. Please enter the name of the POP3 server.</translation>
    </message>
    <message>
        <source>Der Befehl %1 enthielt einen Zeilenumbruch oder ein Nullzeichen und wurde daher nicht gesendet. Die Verbindung wurde ohne QUIT beendet, es wurde nichts gelöscht.</source>
        <translation>The command %1 contained a line break or a null character and was therefore not sent. The connection was closed without QUIT; nothing was deleted.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 wurde nicht gefunden. Bitte prüfen Sie den Namen des Servers.</source>
        <translation>The POP3 server %1 was not found. Please check the name of the server.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 hat die Verbindung auf Port %2 abgelehnt. Bitte prüfen Sie Server und Port.</source>
        <translation>The POP3 server %1 refused the connection on port %2. Please check server and port.</translation>
    </message>
    <message>
        <source>Host antwortet nicht</source>
        <translation>Host does not answer</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 bietet keine verschlüsselte Verbindung (STARTTLS) an. Postfachname und Passwort wurden nicht gesendet.</source>
        <translation>The POP3 server %1 does not offer an encrypted connection (STARTTLS). Mailbox name and password were not sent.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 (Port %2) bietet keine verschlüsselte Verbindung mehr an, obwohl er es bisher getan hat. Das kann bedeuten, dass jemand auf dem Weg zum Server die Verschlüsselung unterdrückt. Postfachname und Passwort wurden nicht gesendet.

Wenn Ihr Anbieter die Verschlüsselung wirklich abgeschaltet hat, wählen Sie im Anmeldedialog ausdrücklich die Verbindungssicherheit „Keine“.</source>
        <translation>The POP3 server %1 (port %2) no longer offers an encrypted connection, although it did so before. This can mean that someone on the way to the server is suppressing the encryption. Mailbox name and password were not sent.

If your provider really has switched encryption off, choose the connection security “None” explicitly in the logon dialog.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 hat die verschlüsselte Verbindung (STLS) abgelehnt. Postfachname und Passwort wurden nicht gesendet.</source>
        <translation>The POP3 server %1 refused the encrypted connection (STLS). Mailbox name and password were not sent.</translation>
    </message>
    <message>
        <source>Nach der Zusage des POP3-Servers %1 zur Verschlüsselung kam unverschlüsselter Text, der nicht vom Server stammen muss. Die Verbindung wurde aus Sicherheitsgründen abgebrochen; Postfachname und Passwort wurden nicht gesendet.</source>
        <translation>After the POP3 server %1 agreed to encrypt, unencrypted text arrived that need not come from the server. The connection was closed for security reasons; mailbox name and password were not sent.</translation>
    </message>
    <message>
        <source>Die verschlüsselte Verbindung zum POP3-Server %1 kam nicht zustande (%2). Postfachname und Passwort wurden nicht gesendet.</source>
        <translation>The encrypted connection to the POP3 server %1 could not be established (%2). Mailbox name and password were not sent.</translation>
    </message>
    <message>
        <source>Die verschlüsselte Verbindung zum POP3-Server %1 ist gestört (%2).</source>
        <translation>The encrypted connection to the POP3 server %1 is disturbed (%2).</translation>
    </message>
    <message>
        <source>Postfach nicht bekannt.</source>
        <translation>Mailbox not known.</translation>
    </message>
    <message>
        <source>Postfach und/oder Passwort nicht korrekt - oder Mailbox wird gerade von einem anderen Client benutzt.</source>
        <translation>Mailbox and/or password not correct - or the mailbox is in use by another client right now.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 hat die Anmeldung (%2) abgelehnt: „%3“. Bitte prüfen Sie Postfachname und Zugangsdaten.</source>
        <translation>The POP3 server %1 refused the logon (%2): “%3”. Please check mailbox name and credentials.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 bietet keine Anmeldung mit OAuth2 an (weder OAUTHBEARER noch XOAUTH2). Es wurde nichts gesendet.</source>
        <translation>The POP3 server %1 offers no logon with OAuth2 (neither OAUTHBEARER nor XOAUTH2). Nothing was sent.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 meldet eine Störung: „%2“. Die Verbindung wird daher abgebrochen.</source>
        <translation>The POP3 server %1 reports a fault: “%2”. The connection is therefore closed.</translation>
    </message>
    <message>
        <source>TOP nicht OK</source>
        <translation>TOP not OK</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 hat für Nachricht %2 keine gültige Nummer und Größe genannt („%3“). Die Verbindung wird daher abgebrochen; es wurde nichts gelöscht.</source>
        <translation>The POP3 server %1 gave no valid number and size for message %2 (“%3”). The connection is therefore closed; nothing was deleted.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 hat mehr Daten geschickt, als Mailvane im Speicher halten kann (über %2 MB). Das Einlesen wurde daher nach %3 Nachrichten beendet; sie bleiben in der Liste. Die Verbindung wurde ohne QUIT beendet, es wurde nichts gelöscht.</source>
        <translation>The POP3 server %1 sent more data than Mailvane can keep in memory (over %2 MB). Reading was therefore stopped after %3 messages; they stay in the list. The connection was closed without QUIT; nothing was deleted.</translation>
    </message>
    <message>
        <source>Die Verbindung zum POP3-Server %1 besteht nicht mehr, und der Server nennt keine eindeutigen Kennungen (UIDL) seiner Nachrichten. Ohne sie lassen sich die markierten Nachrichten nach einer neuen Anmeldung nicht sicher wiederfinden. Es wurde nichts gelöscht.

Bitte melden Sie sich erneut an und markieren Sie die Nachrichten neu.</source>
        <translation>The connection to the POP3 server %1 no longer exists, and the server names no unique ids (UIDL) for its messages. Without them the marked messages cannot be found for certain after a new logon. Nothing was deleted.

Please log on again and mark the messages anew.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 nennt nach der neuen Anmeldung keine eindeutigen Kennungen (UIDL) seiner Nachrichten. Ohne sie lassen sich die markierten Nachrichten nicht sicher wiederfinden. Die Verbindung wurde ohne QUIT beendet, es wurde nichts gelöscht.</source>
        <translation>After the new logon the POP3 server %1 names no unique ids (UIDL) for its messages. Without them the marked messages cannot be found for certain. The connection was closed without QUIT; nothing was deleted.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 hat die Liste der Nachrichten (LIST) verweigert: „%2“. Die Verbindung wurde ohne QUIT beendet, es wurde nichts gelöscht.</source>
        <translation>The POP3 server %1 refused the list of messages (LIST): “%2”. The connection was closed without QUIT; nothing was deleted.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 hat während des Löschens NOOP mit „%2“ beantwortet; seine Antworten passen nicht zu den gesendeten Befehlen. Die Verbindung wurde ohne QUIT beendet, daher wurde nichts gelöscht.</source>
        <translation>While deleting, the POP3 server %1 answered NOOP with “%2”; its answers do not match the commands sent. The connection was closed without QUIT, so nothing was deleted.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 meldet beim Löschen eine Störung: „%2“. Die Verbindung wurde ohne QUIT beendet, daher wurde nichts gelöscht.</source>
        <translation>The POP3 server %1 reports a fault while deleting: “%2”. The connection was closed without QUIT, so nothing was deleted.</translation>
    </message>
    <message>
        <source>Nachricht Nr. %1 ließ sich nicht löschen! Die Verbindung wurde ohne QUIT beendet, daher wurde nichts gelöscht.</source>
        <translation>Message no. %1 could not be deleted! The connection was closed without QUIT, so nothing was deleted.</translation>
    </message>
    <message>
        <source>Problem bei der Übernahme der Löschungen.</source>
        <translation>Problem committing the deletions.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 hat die Verbindung während des Löschens beendet. Es wurde nichts gelöscht. </source>
        <translation>The POP3 server %1 closed the connection while deleting. Nothing was deleted. </translation>
    </message>
    <message>
        <source>Die Markierungen bleiben; Sie können das Löschen erneut starten.</source>
        <translation>The marks stay; you can start the deletion again.</translation>
    </message>
    <message>
        <source>Bitte melden Sie sich erneut an.</source>
        <translation>Please log on again.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 hat die Verbindung nach QUIT ohne Antwort beendet. Ob die markierten Nachrichten gelöscht wurden, ist nicht sicher. Bitte melden Sie sich erneut an und prüfen Sie die Liste.</source>
        <translation>The POP3 server %1 closed the connection after QUIT without an answer. Whether the marked messages were deleted is not certain. Please log on again and check the list.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 hat auf QUIT nicht geantwortet, die Verbindung ist abgebrochen. Ob die markierten Nachrichten gelöscht wurden, ist nicht sicher. Bitte melden Sie sich erneut an und prüfen Sie die Liste.</source>
        <translation>The POP3 server %1 did not answer QUIT; the connection is broken. Whether the marked messages were deleted is not certain. Please log on again and check the list.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 hat die Verbindung unerwartet beendet.</source>
        <translation>The POP3 server %1 closed the connection unexpectedly.</translation>
    </message>
    <message>
        <source>Die Verbindung zum POP3-Server %1 ist gestört (%2).</source>
        <translation>The connection to the POP3 server %1 is disturbed (%2).</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 hat mehr Antworten geschickt, als Befehle gesendet wurden. Die Verbindung wird daher ohne QUIT abgebrochen; es wurde nichts gelöscht.</source>
        <translation>The POP3 server %1 sent more answers than commands were sent. The connection is therefore closed without QUIT; nothing was deleted.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 hat etwas geschickt, ohne dass ein Befehl offen war. Die Verbindung wird daher ohne QUIT beendet; es wurde nichts gelöscht und nichts aus dieser Antwort übernommen.</source>
        <translation>The POP3 server %1 sent something while no command was open. The connection is therefore closed without QUIT; nothing was deleted and nothing from this answer was taken over.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 hat eine Antwortzeile von mehr als 4 KB ohne Zeilenende geschickt. Die Verbindung wird daher abgebrochen.</source>
        <translation>The POP3 server %1 sent an answer line of more than 4 KB without a line end. The connection is therefore closed.</translation>
    </message>
    <message>
        <source>Die Antwort auf TOP %1 25 ist größer als 4 MB. Die Verbindung wird daher abgebrochen.</source>
        <translation>The answer to TOP %1 25 is larger than 4 MB. The connection is therefore closed.</translation>
    </message>
    <message>
        <source>Die Antwort des POP3-Servers %1 auf %2 ist zu lang. Die Verbindung wird daher abgebrochen.</source>
        <translation>The answer of the POP3 server %1 to %2 is too long. The connection is therefore closed.</translation>
    </message>
    <message>
        <source>Keine Antwort seit %1 sec. Die Verbindung wird daher abgebrochen.</source>
        <extracomment>%1 seconds</extracomment>
        <translation>No answer for %1 sec. The connection is therefore closed.</translation>
    </message>
    <message>
        <source>die Verbindungsaufnahme</source>
        <translation>the connection attempt</translation>
    </message>
    <message>
        <source>Die Antwort des POP3-Servers %1 auf %2 ist nach %3 sec. noch nicht vollständig, obwohl immer wieder Daten kommen. Die Verbindung wird daher abgebrochen.</source>
        <translation>The answer of the POP3 server %1 to %2 is still not complete after %3 sec., although data keeps coming. The connection is therefore closed.</translation>
    </message>
    <message>
        <source>Die Einstellungen konnten nicht gespeichert werden; Mailvane vertraut dem Zertifikat daher nicht und fragt beim nächsten Mal erneut.</source>
        <translation>The settings could not be saved; Mailvane therefore does not trust the certificate and asks again next time.</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 (Port %2) bietet keine verschlüsselte Verbindung an.

Wenn Sie fortfahren, werden Postfachname und Passwort unverschlüsselt übertragen und können auf dem Weg zum Server mitgelesen werden.

Möchten Sie sich trotzdem unverschlüsselt anmelden? Mailvane merkt sich ein „Ja“ für diesen Server und Port.</source>
        <translation>The POP3 server %1 (port %2) does not offer an encrypted connection.

If you go on, mailbox name and password are sent unencrypted and can be read on the way to the server.

Do you want to log on unencrypted anyway? Mailvane remembers a “Yes” for this server and port.</translation>
    </message>
    <message>
        <source>WARNUNG: Das Zertifikat des POP3-Servers %1 (Port %2) hat sich geändert, seit Sie ihm vertraut haben. Genau so sieht es aus, wenn sich jemand zwischen Sie und den Server schaltet, um Postfachname und Passwort mitzulesen.

</source>
        <translation>WARNING: The certificate of the POP3 server %1 (port %2) has changed since you trusted it. This is exactly what it looks like when someone places themselves between you and the server to read mailbox name and password.

</translation>
    </message>
    <message>
        <source>Bisher vertrautes Zertifikat (SHA-256):
</source>
        <translation>Certificate trusted so far (SHA-256):
</translation>
    </message>
    <message>
        <source>

Neues Zertifikat (SHA-256):
</source>
        <translation>

New certificate (SHA-256):
</translation>
    </message>
    <message>
        <source>

Die Verbindung wurde abgebrochen; Postfachname und Passwort wurden nicht gesendet.

Möchten Sie künftig dem neuen Zertifikat statt dem bisherigen vertrauen? Antworten Sie nur dann mit „Ja“, wenn Ihr Anbieter den Wechsel angekündigt hat und der neue Fingerabdruck mit seinen Angaben übereinstimmt.</source>
        <translation>

The connection was closed; mailbox name and password were not sent.

Do you want to trust the new certificate instead of the previous one from now on? Answer “Yes” only if your provider announced the change and the new fingerprint matches its information.</translation>
    </message>
    <message>
        <source>Das Zertifikat des POP3-Servers %1 (Port %2) wurde nicht anerkannt:

</source>
        <translation>The certificate of the POP3 server %1 (port %2) was not accepted:

</translation>
    </message>
    <message>
        <source>

SHA-256-Fingerabdruck des Zertifikats:
</source>
        <translation>

SHA-256 fingerprint of the certificate:
</translation>
    </message>
    <message>
        <source>

Die Verbindung wurde abgebrochen; Postfachname und Passwort wurden nicht gesendet.

Möchten Sie genau diesem Zertifikat für diesen Server und Port künftig vertrauen? Antworten Sie nur dann mit „Ja“, wenn Sie den Fingerabdruck geprüft haben, etwa anhand der Angaben Ihres Anbieters.</source>
        <translation>

The connection was closed; mailbox name and password were not sent.

Do you want to trust exactly this certificate for this server and port from now on? Answer “Yes” only if you have checked the fingerprint, for instance against your provider&apos;s information.</translation>
    </message>
    <message>
        <source>%1: %2 von %3 ...</source>
        <extracomment>The status line while several accounts are read: %1 the account&apos;s name, %2 the message read, %3 of how many</extracomment>
        <translation>%1: %2 of %3 ...</translation>
    </message>
    <message>
        <source>Gelöscht und neu eingelesen: %1</source>
        <extracomment>%1: names of accounts, joined by &quot;, &quot;</extracomment>
        <translation>Deleted and read again: %1</translation>
    </message>
    <message>
        <source>Komplett eingelesen: %1</source>
        <translation>Read completely: %1</translation>
    </message>
    <message>
        <source>Fehlgeschlagen: %1</source>
        <extracomment>%1: names of accounts, joined by &quot;, &quot;</extracomment>
        <translation>Failed: %1</translation>
    </message>
    <message>
        <source>Beim Löschen ist in diesen Konten ein Fehler aufgetreten:</source>
        <translation>An error occurred while deleting in these accounts:</translation>
    </message>
    <message>
        <source>Diese Konten konnten nicht eingelesen werden:</source>
        <translation>These accounts could not be read:</translation>
    </message>
    <message>
        <source>Der POP3-Server %1 (Port %2) bietet keine verschlüsselte Verbindung an.

Wenn Sie fortfahren, werden Postfachname und Zugangsschlüssel (OAuth2) unverschlüsselt übertragen und können auf dem Weg zum Server mitgelesen werden. Wer den Zugangsschlüssel mitliest, kann sich damit an Ihrem Postfach anmelden, solange er gilt.

Möchten Sie sich trotzdem unverschlüsselt anmelden? Mailvane merkt sich ein „Ja“ für die Anmeldung mit Zugangsschlüssel bei diesem Server und Port.</source>
        <translation>The POP3 server %1 (port %2) does not offer an encrypted connection.

If you go on, mailbox name and access token (OAuth2) are sent unencrypted and can be read on the way to the server. Whoever reads the access token can log on to your mailbox with it while it is valid.

Do you want to log on unencrypted anyway? Mailvane remembers a “Yes” for logging on with an access token to this server and port.</translation>
    </message>
</context>
<context>
    <name>SessionNotes</name>
    <message>
        <source>Nachricht wurde gelöscht</source>
        <translation>Message was deleted</translation>
    </message>
    <message>
        <source>Verbindung wurde abgebaut</source>
        <translation>Connection was closed</translation>
    </message>
    <message>
        <source>Der Server nennt keine eindeutigen Kennungen (UIDL)</source>
        <translation>The server names no unique ids (UIDL)</translation>
    </message>
    <message>
        <source>Info über Nachricht %1 eingelesen</source>
        <translation>Info about message %1 read</translation>
    </message>
    <message>
        <source>Nachricht %1 ist nicht mehr auf dem Server; ihre Kopfzeilen bleiben leer</source>
        <translation>Message %1 is no longer on the server; its header lines stay empty</translation>
    </message>
    <message>
        <source>Verbindung zum Server steht</source>
        <translation>Connection to the server established</translation>
    </message>
    <message>
        <source>WARNUNG: Der Server bietet keine Verschlüsselung an - Postfachname und Passwort werden unverschlüsselt übertragen</source>
        <translation>WARNING: The server offers no encryption - mailbox name and password are sent unencrypted</translation>
    </message>
    <message>
        <source>Anmeldung abgebrochen: keine verschlüsselte Verbindung</source>
        <translation>Logon cancelled: no encrypted connection</translation>
    </message>
    <message>
        <source>Anmeldung abgebrochen; Postfachname und Passwort wurden nicht gesendet</source>
        <translation>Logon cancelled; mailbox name and password were not sent</translation>
    </message>
    <message>
        <source>Ihre Zustimmung konnte nicht gespeichert werden; Mailvane fragt beim nächsten Mal erneut</source>
        <translation>Your consent could not be saved; Mailvane asks again next time</translation>
    </message>
    <message>
        <source>Kennungen nicht wiedergefunden: %1; die Kopfzeilen der Nachrichten werden verglichen</source>
        <extracomment>%1 the number of marked messages whose unique ids the server no longer lists</extracomment>
        <translation>Unique ids not found again: %1; the header lines of the messages are compared</translation>
    </message>
    <message>
        <source>Kopfzeilen nicht lesbar; es wird nur nach Kennung gelöscht</source>
        <translation>Header lines not readable; deleting by unique id only</translation>
    </message>
    <message>
        <source>Markierte Nachrichten wiedergefunden: %1 von %2</source>
        <extracomment>%1 messages found of %2 marked</extracomment>
        <translation>Marked messages found again: %1 of %2</translation>
    </message>
    <message>
        <source> (%1 anhand der Kopfzeilen)</source>
        <translation> (%1 by their header lines)</translation>
    </message>
    <message>
        <source>Anmeldung akzeptiert</source>
        <translation>Logon accepted</translation>
    </message>
    <message>
        <source>Postfachname akzeptiert</source>
        <translation>Mailbox name accepted</translation>
    </message>
    <message>
        <source>Passwort akzeptiert</source>
        <translation>Password accepted</translation>
    </message>
    <message>
        <source>Die markierten Mails werden gelöscht ...</source>
        <translation>Deleting the marked mails ...</translation>
    </message>
    <message>
        <source>Ende der Nachrichtenliste erreicht (Trotz &apos;&apos;-ERR&apos;&apos; ist dies KEIN Fehler!)</source>
        <translation>End of the message list reached (despite &apos;&apos;-ERR&apos;&apos; this is NOT an error!)</translation>
    </message>
    <message>
        <source>Konto komplett eingelesen</source>
        <translation>Account read completely</translation>
    </message>
    <message>
        <source>Anmeldung an das Mailkonto läuft ...</source>
        <translation>Logging on to the mail account ...</translation>
    </message>
    <message>
        <source>WARNUNG: Der Server bietet keine Verschlüsselung an - Postfachname und Zugangsschlüssel werden unverschlüsselt übertragen</source>
        <translation>WARNING: The server offers no encryption - mailbox name and access token are sent unencrypted</translation>
    </message>
    <message>
        <source>Anmeldung abgebrochen; Postfachname und Zugangsschlüssel wurden nicht gesendet</source>
        <translation>Logon cancelled; mailbox name and access token were not sent</translation>
    </message>
    <message>
        <source>Anhand der Kopfzeilen gefunden: %1; ihr Text wird mit der Liste verglichen</source>
        <extracomment>%1 the number of marked messages found by their header lines</extracomment>
        <translation>Found by their header lines: %1; their text is compared with the list</translation>
    </message>
</context>
<context>
    <name>SignInTexts</name>
    <message>
        <source>Die Anmeldung im Browser wurde abgebrochen.</source>
        <translation>The sign-in in the browser was cancelled.</translation>
    </message>
    <message>
        <source>Mailvane konnte keinen Port auf 127.0.0.1 öffnen, um die Antwort des Browsers zu empfangen (%1).</source>
        <translation>Mailvane could not open a port on 127.0.0.1 to receive the browser&apos;s answer (%1).</translation>
    </message>
    <message>
        <source>Die Anmeldung im Browser wurde nicht innerhalb von 5 Minuten abgeschlossen. Bitte versuchen Sie es erneut.</source>
        <translation>The sign-in in the browser was not completed within 5 minutes. Please try again.</translation>
    </message>
    <message>
        <source>Die Antwort, die im Browser ankam, gehört nicht zu dieser Anmeldung und wurde zurückgewiesen. Es wurde kein Zugang angefordert. Bitte melden Sie sich erneut an.</source>
        <translation>The answer that arrived in the browser does not belong to this sign-in and was refused. No access was requested. Please sign in again.</translation>
    </message>
    <message>
        <source>Der Anbieter hat die Anmeldung nicht erteilt: %1</source>
        <translation>The provider did not grant the sign-in: %1</translation>
    </message>
    <message>
        <source>Der Anbieter hat keinen Zugang erteilt: %1</source>
        <translation>The provider granted no access: %1</translation>
    </message>
    <message>
        <source>Der Anbieter war nicht zu erreichen: %1</source>
        <translation>The provider could not be reached: %1</translation>
    </message>
    <message>
        <source>Das Programm für den Zugangsschlüssel (TokenCommand) ist gescheitert: %1</source>
        <translation>The program for the access token (TokenCommand) failed: %1</translation>
    </message>
</context>
<context>
    <name>SpamFilterTexts</name>
    <message>
        <source>Die Datenbank des Spamfilters &quot;%1&quot; war beschädigt. Sie wurde nach &quot;%2&quot; verschoben, und der Spamfilter beginnt neu.</source>
        <translation>The spam filter&apos;s database &quot;%1&quot; was damaged. It was moved to &quot;%2&quot;, and the spam filter starts anew.</translation>
    </message>
    <message>
        <source>Der Spamfilter konnte nicht lernen: Die Datenbank &quot;%1&quot; lässt sich nicht ändern (%2). Es wurde nichts verändert.</source>
        <translation>The spam filter could not learn: the database &quot;%1&quot; cannot be changed (%2). Nothing was changed.</translation>
    </message>
    <message>
        <source>Die Datenbank des Spamfilters &quot;%1&quot; lässt sich nicht öffnen (%2). %3 arbeitet ohne Spam-Werte weiter.</source>
        <extracomment>%1 the database file, %2 the reason, %3 the program&apos;s name</extracomment>
        <translation>The spam filter&apos;s database &quot;%1&quot; cannot be opened (%2). %3 carries on without spam scores.</translation>
    </message>
</context>
<context>
    <name>SpamJudgeTexts</name>
    <message>
        <source>Anbieter: kein Urteil lesbar (keine Received-Zeile des Anbieters)</source>
        <translation>Provider: no verdict readable (no Received line of the provider)</translation>
    </message>
    <message>
        <source>kein Spam gemeldet</source>
        <translation>no spam reported</translation>
    </message>
    <message>
        <source>Anbieter (%1): %2</source>
        <extracomment>%1 the provider&apos;s domain, %2 its verdict</extracomment>
        <translation>Provider (%1): %2</translation>
    </message>
    <message>
        <source>Spam-Wert: noch keiner (gelernt: %1 Spam, %2 erwünscht; nötig sind je %3)</source>
        <extracomment>%1 and %2 the messages learned as spam and as wanted, %3 the number needed of each</extracomment>
        <translation>Spam score: none yet (learned: %1 spam, %2 wanted; %3 of each are needed)</translation>
    </message>
    <message>
        <source>Spam-Wert: %1</source>
        <translation>Spam score: %1</translation>
    </message>
    <message>
        <source>Warum? </source>
        <translation>Why? </translation>
    </message>
    <message>
        <source>Kein Merkmal ist deutlich genug.</source>
        <translation>No feature is clear enough.</translation>
    </message>
</context>
<context>
    <name>SpamLearningMenu</name>
    <message>
        <source>Spam&amp;filter</source>
        <translation>Spam &amp;filter</translation>
    </message>
    <message>
        <source>Als &amp;Spam lernen</source>
        <translation>Learn as &amp;spam</translation>
    </message>
    <message>
        <source>Als &amp;erwünscht lernen</source>
        <translation>Learn as &amp;wanted</translation>
    </message>
    <message>
        <source>Zuletzt Gelerntes &amp;rückgängig</source>
        <translation>&amp;Undo last learning</translation>
    </message>
    <message>
        <source>Gelerntes &amp;zurücksetzen …</source>
        <translation>&amp;Reset learning …</translation>
    </message>
    <message>
        <source>Automatisch &amp;markieren …</source>
        <translation>Automatic &amp;marking …</translation>
    </message>
    <message>
        <source> Zuletzt Gelerntes rückgängig gemacht</source>
        <translation> Last learning undone</translation>
    </message>
    <message>
        <source>Alles Gelernte des Spamfilters vergessen? Die Spam-Werte werden erst wieder angezeigt, wenn je %1 Nachrichten als Spam und als erwünscht gelernt sind.</source>
        <extracomment>%1 the number of messages needed of each kind</extracomment>
        <translation>Forget everything the spam filter has learned? Spam scores are shown again only once %1 messages each have been learned as spam and as wanted.</translation>
    </message>
    <message>
        <source> Gelerntes zurückgesetzt</source>
        <translation> Learning reset</translation>
    </message>
    <message>
        <source>Die Einstellung konnte nicht gespeichert werden.</source>
        <translation>The setting could not be saved.</translation>
    </message>
</context>
<context>
    <name>SpamOptionsForm</name>
    <message>
        <source>%1: Spamfilter</source>
        <translation>%1: Spam filter</translation>
    </message>
    <message>
        <source>Automatisch &amp;markieren ab Spam-Wert:</source>
        <translation>Automatically &amp;mark from spam score:</translation>
    </message>
    <message>
        <source>Spam-Wert</source>
        <translation>Spam score</translation>
    </message>
    <message>
        <source>Markiert wird nur; gelöscht wird erst nach Ihrer Bestätigung.</source>
        <translation>Marking only; nothing is deleted until you confirm.</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Abbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>StatusLine</name>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
</context>
<context>
    <name>TcpTransport</name>
    <message>
        <source>keine TLS-Unterstützung installiert</source>
        <translation>no TLS support installed</translation>
    </message>
    <message>
        <source>Der Server legt ein anderes Zertifikat vor als das, dem Sie für ihn vertrauen.</source>
        <translation>The server presents a certificate other than the one you trust for it.</translation>
    </message>
</context>
<context>
    <name>TokenCommand</name>
    <message>
        <source>kein Programm angegeben</source>
        <translation>no program given</translation>
    </message>
    <message>
        <source>keine Antwort nach %1 Sekunden</source>
        <translation>no answer after %1 seconds</translation>
    </message>
    <message>
        <source>„%1“ konnte nicht gestartet werden (%2)</source>
        <translation>“%1” could not be started (%2)</translation>
    </message>
    <message>
        <source>Exit-Status %1</source>
        <translation>exit status %1</translation>
    </message>
    <message>
        <source>abgestürzt</source>
        <translation>crashed</translation>
    </message>
    <message>
        <source>keine Ausgabe</source>
        <translation>no output</translation>
    </message>
    <message>
        <source>mehr als 1 MB Ausgabe</source>
        <translation>more than 1 MB of output</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Mailvane braucht eine Desktop-Sitzung: es wurde keine Anzeige gefunden (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt).
</source>
        <translation>Mailvane needs a desktop session: no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set).
</translation>
    </message>
</context>
</TS>
