// The catalogue of faults a server or a user can put in Mailvane's way, played
// over a real socket against the scripted server: one row per fault, each with
// the message the user sees (or none when the listing copes), and on every row
// the promise that nothing was deleted.
#include "LoopbackRig.h"
#include "ScriptedPop3Server.h"

#include <QTcpServer>
#include <QTest>

namespace {

// Each row's expectation; rows use designated initializers, which must name members in declaration
// order, so reordering these fields breaks the table in faults_data.
struct Fault {
    // Lines starting C: are commands the client must send, and S: lines are replies; a literal
    // \r\n inside the text stands for a CR LF within one reply. An empty script gives the server
    // no conversation at all.
    QString script = {};        // the server's side; see ScriptedPop3Server
    // When non-empty, the test waits for a box and requires exactly this text, and also requires
    // the logon to be enabled again and deletion disabled.
    QString message = {};       // the one box the user sees; empty: none
    // With None, logon starts straight with USER. Rows that need a CAPA exchange set Automatic or
    // StartTls.
    ConnectionSecurity security = ConnectionSecurity::None;
    // The marks are only applied if the listing ended without a box, so a row whose logon already
    // fails never starts a deletion.
    QList<int> marks = {};      // rows marked for a deletion run after the listing
    QString subject = {};       // "Betreff:" of row 1 as the list shows it, when given
    QString size = {};          // "Größe:" of row 1 to expect, when given
    // The defaults match the USER and PASS lines of LogOn and the address in Server. A row that
    // changes one of them must change its script and message too.
    QString mailbox = QStringLiteral("anna");
    QString password = QStringLiteral("Geheim 1");
    QString host = QStringLiteral("127.0.0.1");
    // When true, the port is taken from a listener that is closed again before the rig connects.
    bool closedPort = false;    // connect to a port nobody listens on
};

// This is quoted the way the session's messages quote the host, so it can be spliced into expected
// texts.
const QString Server = QStringLiteral("„127.0.0.1“");
// This is the greeting, a successful USER/PASS, and an empty UIDL list. Every row that gets past
// logon starts with it.
const QString LogOn = QStringLiteral("S: +OK ready\nC: USER anna\nS: +OK\nC: PASS Geheim 1\nS: +OK Logged in.\nC: UIDL\nS: +OK\\r\\n.\n");
// The listing asks LIST n until -ERR. Here message 1 (300 bytes) is read, and LIST 2 failing ends
// the listing with one row.
const QString OneMessage = QStringLiteral("C: LIST 1\nS: +OK 1 300\nC: TOP 1 25\n"
                                          "S: +OK\\r\\nSubject: Eins\\r\\n\\r\\nText\\r\\n.\nC: LIST 2\nS: -ERR no such message\n");
// The same pattern with three messages of 100, 200 and 300 bytes, so deletion rows can mark a
// middle or last row.
const QString ThreeMessages = QStringLiteral(
    "C: LIST 1\nS: +OK 1 100\nC: TOP 1 25\nS: +OK\\r\\nSubject: Eins\\r\\n.\n"
    "C: LIST 2\nS: +OK 2 200\nC: TOP 2 25\nS: +OK\\r\\nSubject: Zwei\\r\\n.\n"
    "C: LIST 3\nS: +OK 3 300\nC: TOP 3 25\nS: +OK\\r\\nSubject: Drei\\r\\n.\n"
    "C: LIST 4\nS: -ERR no such message\n");
// This is the box for every "silence" row, whatever command the server left unanswered.
const QString Timeout = QStringLiteral("Keine Antwort seit 120 sec. Die Verbindung wird daher abgebrochen.");
const QString CapaWithStls = QStringLiteral("C: CAPA\nS: +OK\\r\\nUSER\\r\\nSTLS\\r\\n.\n");
const QString NotSent = QStringLiteral(" Postfachname und Passwort wurden nicht gesendet.");

// CAPA offers PIPELINING: one LIST, the TOPs and the deletion's DELEs in flight.
const QString PipelinedLogOn = QStringLiteral("S: +OK ready\nC: CAPA\nS: +OK\\r\\nUSER\\r\\nPIPELINING\\r\\nUIDL\\r\\n.\n"
                                              "C: USER anna\nS: +OK\nC: PASS Geheim 1\nS: +OK Logged in.\n"
                                              "C: UIDL\nS: +OK\\r\\n.\n");
// Only the client lines are listed after the LIST reply: with PIPELINING the three TOPs go out
// before any of their replies arrive.
const QString PipelinedList = QStringLiteral("C: LIST\nS: +OK 3 messages\\r\\n1 100\\r\\n2 200\\r\\n3 300\\r\\n.\n"
                                             "C: TOP 1 25\nC: TOP 2 25\nC: TOP 3 25\n");
// All three TOP replies arrive in one write, so the client must split them by their terminating
// dot lines.
const QString PipelinedTops = QStringLiteral("S: +OK\\r\\nSubject: Eins\\r\\n.\\r\\n+OK\\r\\nSubject: Zwei\\r\\n.\\r\\n"
                                             "+OK\\r\\nSubject: Drei\\r\\n.\n");
// This is the box for a batch that delivers more status lines than commands were in flight.
const QString Surplus = QStringLiteral("Der POP3-Server „127.0.0.1“ hat mehr Antworten geschickt, als Befehle gesendet "
                                       "wurden. Die Verbindung wird daher ohne QUIT abgebrochen; es wurde nichts "
                                       "gelöscht.");

// This wraps one TOP reply between the single-message LIST exchanges, so header rows only state
// the reply itself.
QString Top(const QString& reply)
{
    return QStringLiteral("C: LIST 1\nS: +OK 1 300\nC: TOP 1 25\n") + reply
        + QStringLiteral("C: LIST 2\nS: -ERR no such message\n");
}

} // namespace

// This registers Fault with the meta-type system; QTest::addColumn and QFETCH need it for a struct
// column.
Q_DECLARE_METATYPE(Fault)

class FaultCatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    // This is one row per fault. Every row also passes through the checks after the box in faults
    // that nothing was deleted, that the script was played out, and that no command line carried
    // CR, LF or NUL.
    void faults_data()
    {
        QTest::addColumn<Fault>("fault");
        // The lambda keeps each row to a name plus a braced Fault, and converts the name to the
        // row label.
        const auto row = [](const char* name, const Fault& fault) { QTest::newRow(name) << fault; };

        // Negative replies during logon.
        row("negative greeting", {.script = "S: -ERR go away\n", .message = "Host antwortet nicht"});
        // A -ERR to USER means the mailbox is unknown; PASS is never sent, since the script ends
        // there.
        row("negative USER", {.script = "S: +OK\nC: USER anna\nS: -ERR who?\n", .message = "Postfach nicht bekannt."});
        // The [AUTH] code must not change the box; the same text is used for any rejected PASS.
        row("negative PASS", {.script = "S: +OK\nC: USER anna\nS: +OK\nC: PASS Geheim 1\nS: -ERR [AUTH] no\n",
                              .message = "Postfach und/oder Passwort nicht korrekt - oder Mailbox wird gerade von "
                                         "einem anderen Client benutzt."});

        // Replies in pieces, odd sizes and odd bytes: the listing copes.
        row("LIST reply in two pieces",
            {.script = LogOn + "C: LIST 1\nP: +OK 1 1\nW: 50\nP: 20\\r\\n\nC: TOP 1 25\nS: +OK\\r\\nSubject: Eins\\r\\n.\n"
                               "C: LIST 2\nS: -ERR no such message\n",
             .subject = "Eins", .size = "120"});
        // The header is split inside "From", "Subject" and the value, so the parser must join
        // pieces before splitting lines. The subject "Viele" is only right if the pieces are
        // reassembled.
        row("TOP in many pieces",
            {.script = LogOn
                 + Top("P: +OK\\r\\nFro\nW: 20\nP: m: a@example.org\\r\\nSub\nW: 20\nP: ject: Vi\nW: 20\nP: ele\\r\\n\\r\\n\n"
                       "W: 20\nP: Text\\r\\n\nW: 20\nP: .\\r\\n\n"),
             .subject = "Viele"});
        // The value 4294967296 is 2^32, one past the largest 32-bit unsigned value. The Größe
        // column must show it unchanged rather than wrapped to 0.
        row("size over 32 bits", {.script = LogOn + "C: LIST 1\nS: +OK 1 4294967296\nC: TOP 1 25\nS: +OK\\r\\n.\n"
                                                    "C: LIST 2\nS: -ERR no such message\n",
                                  .size = "4294967296"});
        // Numbers from the server are decimal digits; anything else is a fault.
        row("negative size", {.script = LogOn + "C: LIST 1\nS: +OK 1 -5\n",
                              .message = "Der POP3-Server " + Server + " hat für Nachricht 1 keine gültige Nummer und "
                                         "Größe genannt („+OK 1 -5“). Die Verbindung wird daher abgebrochen; es wurde "
                                         "nichts gelöscht."});
        // \xfc\xdf is not valid UTF-8, so the subject is read as Latin-1 ("üß"). The NUL is shown
        // as the visible symbol U+2400 instead of cutting the text.
        row("NUL and 8-bit bytes in a header",
            {.script = LogOn + Top("S: +OK\\r\\nSubject: Gr\\xfc\\xdfe\\x00!\\r\\n.\n"),
             .subject = QStringLiteral("Grüße\u2400!")});
        // "\xc3\xa4" alone would be a valid "ä". Because the trailing lone \xc3 makes the line
        // invalid, the whole subject falls back to Latin-1, giving "Ã¤ und Ã".
        row("invalid UTF-8 in a header",
            {.script = LogOn + Top("S: +OK\\r\\nSubject: \\xc3\\xa4 und \\xc3\\r\\n.\n"),
             .subject = QStringLiteral("Ã¤ und Ã")});
        // The body lines ".." and "..." are dot-stuffed and must not be taken for the terminating
        // ".". Otherwise the listing would end early and the next LIST would arrive out of script.
        row("body lines \".\" stuffed and \"..\"",
            {.script = LogOn + Top("S: +OK\\r\\nSubject: Punkte\\r\\n\\r\\n..\\r\\n...\\r\\n.\n"), .subject = "Punkte"});
        // The markup is kept as literal text, and only the ESC byte is replaced by its visible
        // symbol U+241B.
        row("HTML and control characters in a header",
            {.script = LogOn + Top("S: +OK\\r\\nSubject: <b>fett</b> &amp; \\x1b[31mrot\\r\\n.\n"),
             .subject = QStringLiteral("<b>fett</b> &amp; \u241b[31mrot")});

        // Too much text.
        row("100 KB line without CR LF",
            {.script = "P: +OK " + QString(100 * 1024, QLatin1Char('x')) + "\n",
             .message = "Der POP3-Server " + Server + " hat eine Antwortzeile von mehr als 4 KB ohne Zeilenende "
                                                      "geschickt. Die Verbindung wird daher abgebrochen."});
        // Each line is 1000 'y' plus CR LF, i.e. 1002 bytes, and 4300 lines give 4,308,600 bytes.
        // That is more than 4 MB (4,194,304), so the cap is hit before the reply would end.
        row("endless TOP reply",
            {.script = LogOn + "C: LIST 1\nS: +OK 1 10\nC: TOP 1 25\nP: +OK\\r\\n"
                 + QString(QString(1000, QLatin1Char('y')) + QStringLiteral("\\r\\n")).repeated(4300) + "\n",
             .message = "Die Antwort auf TOP 1 25 ist größer als 4 MB. Die Verbindung wird daher abgebrochen."});

        // Silence after each kind of command.
        row("silence instead of a greeting", {.script = "W: 10\n", .message = Timeout});
        row("silence after USER", {.script = "S: +OK\nC: USER anna\n", .message = Timeout});
        row("silence after PASS", {.script = "S: +OK\nC: USER anna\nS: +OK\nC: PASS Geheim 1\n", .message = Timeout});
        row("silence after LIST", {.script = LogOn + "C: LIST 1\n", .message = Timeout});
        row("silence after TOP", {.script = LogOn + "C: LIST 1\nS: +OK 1 10\nC: TOP 1 25\n", .message = Timeout});
        // With a mark, the test starts a deletion, and the run begins with a NOOP. The unanswered
        // NOOP must time out without any DELE being sent.
        row("silence after NOOP", {.script = LogOn + OneMessage + "C: NOOP\n", .message = Timeout, .marks = {1}});
        row("silence after DELE",
            {.script = LogOn + OneMessage + "C: NOOP\nS: +OK\nC: DELE 1\n", .message = Timeout, .marks = {1}});
        // Here DELE was acknowledged, so the box cannot promise nothing happened. It asks the user
        // to check instead of claiming a result.
        row("silence after QUIT",
            {.script = LogOn + OneMessage + "C: NOOP\nS: +OK\nC: DELE 1\nS: +OK\nC: NOOP\nS: +OK\nC: QUIT\n",
             .message = "Der POP3-Server " + Server + " hat auf QUIT nicht geantwortet, die Verbindung ist "
                        "abgebrochen. Ob die markierten Nachrichten gelöscht wurden, ist nicht sicher. Bitte melden "
                        "Sie sich erneut an und prüfen Sie die Liste.",
             .marks = {1}});
        // CAPA is only sent when security is not None, so the row needs Automatic to reach this
        // point.
        row("silence after CAPA", {.script = "S: +OK\nC: CAPA\n", .message = Timeout,
                                   .security = ConnectionSecurity::Automatic});
        row("silence after STLS", {.script = "S: +OK\n" + CapaWithStls + "C: STLS\n", .message = Timeout,
                                   .security = ConnectionSecurity::StartTls});

        // Connections that fail or break.
        row("refused connection", {.message = "Der POP3-Server " + Server + " hat die Verbindung auf Port %1 "
                                              "abgelehnt. Bitte prüfen Sie Server und Port.",
                                   .closedPort = true});
        // With no script and an empty host, the test checks that the session refuses before
        // connecting, and the server sees no conversation.
        row("empty host", {.message = "Es wurde kein POP3-Server angegeben. Bitte tragen Sie den Namen des "
                                      "POP3-Servers ein.",
                           .host = ""});
        row("disconnect in the middle of TOP",
            {.script = LogOn + "C: LIST 1\nS: +OK 1 10\nC: TOP 1 25\nP: +OK\\r\\nSubject: hal\nW: 30\nX\n",
             .message = "Der POP3-Server " + Server + " hat die Verbindung unerwartet beendet."});
        // DELE 1 got +OK, but the connection ends before QUIT. Under POP3, deletions only take
        // effect after QUIT, so the box may say nothing was deleted.
        row("disconnect in the middle of a deletion run",
            {.script = LogOn + ThreeMessages + "C: NOOP\nS: +OK\nC: DELE 1\nS: +OK\nC: NOOP\nX\n",
             .message = "Der POP3-Server " + Server + " hat die Verbindung während des Löschens beendet. Es wurde "
                                                      "nichts gelöscht. Bitte melden Sie sich erneut an.",
             .marks = {1, 3}});
        // The extra +OK after the wait is taken as the reply to DELE 2. The -ERR meant for DELE 2
        // is then read as the NOOP's reply, and that mismatch is what the box reports.
        row("a +OK of the server's own puts the replies out of step",
            {.script = LogOn + ThreeMessages
                 + "C: NOOP\nS: +OK\nC: NOOP\nS: +OK\nW: 50\nS: +OK\nC: DELE 2\nS: -ERR [IN-USE] locked\nC: NOOP\n",
             .message = "Der POP3-Server " + Server + " hat während des Löschens NOOP mit „-ERR [IN-USE] locked“ "
                        "beantwortet; seine Antworten passen nicht zu den gesendeten Befehlen. Die Verbindung wurde "
                        "ohne QUIT beendet, daher wurde nichts gelöscht.",
             .marks = {2}});
        row("negative DELE",
            {.script = LogOn + ThreeMessages + "C: NOOP\nS: +OK\nC: NOOP\nS: +OK\nC: DELE 2\nS: -ERR locked\n",
             .message = "Nachricht Nr. 2 ließ sich nicht löschen! Die Verbindung wurde ohne QUIT beendet, daher wurde "
                        "nichts gelöscht.",
             .marks = {2}});
        // The box must not claim success, and the test's final check still requires that no QUIT
        // was answered positively.
        row("QUIT answered -ERR",
            {.script = LogOn + OneMessage + "C: NOOP\nS: +OK\nC: DELE 1\nS: +OK\nC: NOOP\nS: +OK\nC: QUIT\n"
                                            "S: -ERR some deleted messages not removed\n",
             .message = "Problem bei der Übernahme der Löschungen.", .marks = {1}});

        // With commands in flight.
        const auto pipelined = ConnectionSecurity::Automatic;
        // The stream is cut inside "messages", inside a size ("2" + "00" = 200), and inside the
        // status "+O"/"K". The third TOP's -ERR must not end the session, since no box is
        // expected.
        row("pipelined: replies cut anywhere, a TOP status inside \"+OK\"",
            {.script = PipelinedLogOn + "C: LIST\nP: +OK 3 mess\nW: 30\nP: ages\\r\\n1 100\\r\\n2 2\nW: 30\n"
                                        "P: 00\\r\\n3 300\\r\\n.\\r\\n\nC: TOP 1 25\nC: TOP 2 25\nC: TOP 3 25\n"
                                        "P: +O\nW: 30\nP: K\\r\\nSubject: Eins\\r\\n.\\r\\n+OK\\r\\nSub\nW: 30\n"
                                        "P: ject: Zwei\\r\\n.\\r\\n-ERR Message 3 expunged.\\r\\n\n",
             .security = pipelined, .subject = "Eins", .size = "100"});
        row("pipelined: server closes with commands in flight",
            {.script = PipelinedLogOn + PipelinedList + "S: +OK\\r\\nSubject: Eins\\r\\n.\nW: 30\nX\n",
             .message = "Der POP3-Server " + Server + " hat die Verbindung unerwartet beendet.",
             .security = pipelined});
        // The size "&H64" is not decimal digits, so row 2 of the LIST reply is rejected, even
        // though row 1 was valid.
        row("pipelined: hex size",
            {.script = PipelinedLogOn + "C: LIST\nS: +OK\\r\\n1 100\\r\\n2 &H64\\r\\n.\n",
             .message = "Der POP3-Server " + Server + " hat für Nachricht 2 keine gültige Nummer und Größe genannt "
                        "(„2 &H64“). Die Verbindung wird daher abgebrochen; es wurde nichts gelöscht.",
             .security = pipelined});
        // Five commands are in flight, and the replies map in order to NOOP, DELE 1, DELE 2 and
        // DELE 3. The -ERR is the third reply, so message 2 is named.
        row("pipelined: -ERR to one DELE of many",
            {.script = PipelinedLogOn + PipelinedList + PipelinedTops
                 + "C: NOOP\nC: DELE 1\nC: DELE 2\nC: DELE 3\nC: NOOP\nS: +OK\\r\\n+OK\\r\\n-ERR locked\\r\\n+OK\n",
             .message = "Nachricht Nr. 2 ließ sich nicht löschen! Die Verbindung wurde ohne QUIT beendet, daher "
                        "wurde nichts gelöscht.",
             .security = pipelined, .marks = {1, 2, 3}});
        // Three commands are in flight but four +OK arrive, and the surplus must abort instead of
        // being credited to a later command.
        row("pipelined: more replies than commands",
            {.script = PipelinedLogOn + PipelinedList + PipelinedTops
                 + "C: NOOP\nC: DELE 2\nC: NOOP\nS: +OK\\r\\n+OK\\r\\n+OK\\r\\n+OK\n",
             .message = Surplus, .security = pipelined, .marks = {2}});

        // Connection security.
        row("STLS with injected plaintext",
            {.script = "S: +OK\n" + CapaWithStls + "C: STLS\nS: +OK Begin TLS\\r\\nUSER evil\n",
             .message = "Nach der Zusage des POP3-Servers " + Server + " zur Verschlüsselung kam unverschlüsselter "
                        "Text, der nicht vom Server stammen muss. Die Verbindung wurde aus Sicherheitsgründen "
                        "abgebrochen; Postfachname und Passwort wurden nicht gesendet.",
             .security = ConnectionSecurity::Automatic});
        // StartTls without STLS in CAPA stops before USER, and the script ends there, so sending
        // credentials would break the script.
        row("STARTTLS required but missing",
            {.script = "S: +OK\nC: CAPA\nS: +OK\\r\\nUSER\\r\\n.\n",
             .message = "Der POP3-Server " + Server + " bietet keine verschlüsselte Verbindung (STARTTLS) an." + NotSent,
             .security = ConnectionSecurity::StartTls});
    }

    // The rows are driven over a real local socket, the test waits for the session to settle, and
    // checks the box, table, buttons and the server's record.
    void faults()
    {
        QFETCH(Fault, fault);
        ScriptedPop3Server server;
        // Listen is required before Port can name the port the rig connects to.
        QVERIFY(server.Listen());
        if (!fault.script.isEmpty())
            server.AddConversation(fault.script);
        quint16 port = server.Port();
        // The probe takes a free local port from the system and is destroyed at the end of this
        // block. No one listens there when the rig connects, so the connection is refused.
        if (fault.closedPort) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        LoopbackRig rig(port);
        // The account uses the fault's values, so the empty-host and credential defaults reach the
        // session.
        rig.session.Account() = {fault.host, port, fault.mailbox, fault.password, fault.security};
        rig.AgreeToClearText(); // the clear-text question has tests of its own
        rig.session.StartSession();
        // Settled is awaited first, because a deletion may only start after the listing has ended.
        QTRY_VERIFY_WITH_TIMEOUT(rig.Settled(), 15000);
        // A deletion is only started if the listing produced no box; otherwise the fault already
        // ended the session.
        if (!fault.marks.isEmpty() && rig.view.messages.isEmpty()) {
            for (int position : fault.marks)
                rig.table.SetMarked(position, true);
            rig.session.DeleteMarkedMessages();
            // Every deletion row expects a box, so the test waits for it here.
            QTRY_VERIFY_WITH_TIMEOUT(!rig.view.messages.isEmpty(), 15000);
        }

        // The refused-connection text holds %1 for the port, which is known only at run time.
        const QString expected = fault.closedPort ? fault.message.arg(port) : fault.message;
        if (!expected.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(!rig.view.messages.isEmpty(), 15000);
        // The comparison is against the full list of boxes, so a second box, or any box when none
        // is expected, fails the row.
        QCOMPARE(rig.view.MessageTexts(), expected.isEmpty() ? QStringList() : QStringList {expected});
        rig.table.ReportPendingRows();
        if (!fault.subject.isEmpty())
            QCOMPARE(rig.table.index(0, MessageTable::SubjectColumn).data().toString(), fault.subject);
        if (!fault.size.isEmpty())
            QCOMPARE(rig.table.SubItem(1, MessageTable::SizeColumn), fault.size);
        // After any failure the user must be able to log on again, and deletion must stay off.
        if (!expected.isEmpty()) {
            QVERIFY(rig.view.loginEnabled);
            QVERIFY(!rig.view.deleteEnabled);
            QCOMPARE(rig.view.statusText, QStringLiteral(" Abbruch wegen Fehler"));
        }

        // Nothing was deleted: no QUIT of a deletion run was answered positively.
        QCOMPARE(rig.NotesAbout(QStringLiteral("Verbindung wurde abgebaut")), 0);
        // The script must be consumed to its end, which proves the client sent every expected
        // command and nothing out of order.
        QTRY_VERIFY(server.AllPlayed());
        // The account never travels in a changed form: each line the server
        // got is a whole command, with no line break or NUL inside.
        for (const QByteArray& line : server.ReceivedLines())
            QVERIFY2(!line.contains('\r') && !line.contains('\n') && !line.contains('\0'), line.constData());
        QCOMPARE(server.Problems(), QStringList());
    }
};

// This runs the test with a non-GUI application object, since the rig and the scripted server need
// only the event loop and sockets.
QTEST_GUILESS_MAIN(FaultCatalogueTest)
#include "tst_fault_catalogue.moc"
