#include "Pop3Session.h"

#include "messages/MessageTable.h"
#include "session/CertificateCheck.h"
#include "session/ServerTrust.h"
#include "session/ReplyText.h"
#include "session/SessionView.h"
#include "util/TrimBlanks.h"
#include "util/ProgramInfo.h"
#include "util/ReadDecimal.h"

#include <algorithm>
#include <limits>

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString Decimal(qint64 value)
{
    return QString::number(value);
}

// CR or LF would end a command early, NUL cuts it short at many servers.
bool BreaksCommandLine(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0));
}

// The command as the log shows it: the password never.
QByteArray LoggedCommand(const QByteArray& line)
{
    if (line.left(4).toLower() == "pass")
        return "PASS <hidden>\r\n";
    return line;
}

// Ends the batch of commands written together at the end of a handler.
class Batch
{
public:
    Batch(int& depth, std::function<void()> flush)
        : depth_(depth)
        , flush_(std::move(flush))
    {
        ++depth_;
    }
    ~Batch()
    {
        if (--depth_ == 0)
            flush_();
    }

private:
    int& depth_;
    std::function<void()> flush_;
};

} // namespace

Pop3Session::Pop3Session(MessageTable& table, Transport& transport, SessionView& view, QObject* parent)
    : QObject(parent)
    , table_(table)
    , transport_(transport)
    , view_(view)
{
    tick_.setInterval(1000);
    connect(&tick_, &QTimer::timeout, this, &Pop3Session::OnTick);
    connect(&transport_, &Transport::DataArrived, this, &Pop3Session::OnDataArrived);
    connect(&transport_, &Transport::Failed, this, &Pop3Session::OnTransportFailed);
    connect(&transport_, &Transport::Encrypted, this, &Pop3Session::OnEncrypted);
    connect(&transport_, &Transport::CertificateRejected, this, &Pop3Session::OnCertificateRejected);
}

// ---------------------------------------------------------------------------
// Starting a session and sending commands

bool Pop3Session::StartSession()
{
    // A line break in either would end the command early and smuggle a second
    // one onto the wire. A refused start changes nothing: the rows of an
    // earlier listing stay with the account they came from, and their
    // deletion logs on to that account.
    if (BreaksCommandLine(account_.MailboxName) || BreaksCommandLine(account_.MailboxPassword)) {
        Report({MessageIcon::Error, MessageButtons::Ok, ProgramName(),
                QStringLiteral("Postfachname und Passwort dürfen keinen Zeilenumbruch enthalten. "
                               "Die Anmeldung wurde nicht gestartet.")});
        return false;
    }
    sessionAccount_ = account_;
    ReadMailbox();
    return true;
}

// Reads the mailbox of the session's account anew: the table starts empty.
void Pop3Session::ReadMailbox()
{
    purpose_ = Purpose::Listing;
    view_.SetWindowCaption(ProgramName() + QStringLiteral(" - ") + sessionAccount_.ServerName.toUpper()
                           + QStringLiteral(" für ") + sessionAccount_.MailboxName.toUpper());
    table_.RemoveAllRows();
    view_.SetListCaption(ListCaption());
    listedUidl_ = {};
    Connect(QStringLiteral("Das Mailkonto wird eingelesen ..."));
}

// Opens a new connection with the account as it stands; the table is left
// as it is.
void Pop3Session::Connect(const QString& statusText)
{
    view_.SetLoginButtonEnabled(false);
    sessionIdle_ = false;
    transport_.Close();
    ++connection_;
    reader_.Reset();
    inFlight_.clear();
    outgoing_.clear();
    plan_.clear();
    pieceDecoder_.Reset();
    encrypted_ = false;
    pipelining_ = false;
    capaAnswered_ = false;
    capaListsUidl_ = false;
    StartWatchdog();
    replySeconds_ = 0;
    sessionStep_ = 1000;
    phase_ = Phase::Greeting;
    Expect({QByteArray(), ReplyShape::Line, MaxLineLength, 1000, 0, false,
            [this](const Reply& reply, const QString&) { HandleGreeting(reply); }});
    SetStatusText(QStringLiteral("Anmeldung an das Mailkonto läuft ..."));
    const bool haveServer = !TrimBlanks(sessionAccount_.ServerName).isEmpty();
    if (haveServer) {
        const quint16 port = quint16(sessionAccount_.ServerPort);
        transport_.SetPinnedCertificate(trust_ ? trust_->PinnedCertificate(sessionAccount_.ServerName, port) : QByteArray());
        transport_.ConnectToHost(sessionAccount_.ServerName, port, UsesImplicitTls(sessionAccount_.Security, port));
    }
    SetStatusText(statusText);
    AppendToLog(QString(90, QLatin1Char('_')) + CrLf, LogColour::Black);
    AppendToLog(QStringLiteral("--> Connecting to ") + sessionAccount_.ServerName + QStringLiteral(", Port ")
                    + Decimal(sessionAccount_.ServerPort) + CrLf + CrLf,
                LogColour::Red);
    if (!haveServer)
        AbortSession(QStringLiteral("Es wurde kein POP3-Server angegeben. "
                                    "Bitte tragen Sie den Namen des POP3-Servers ein."));
}

void Pop3Session::SendCommand(const QString& command)
{
    const QByteArray line = EncodeWireText(command);
    if (!IsOneCommandLine(line)) {
        AbortForBrokenCommand(line);
        return;
    }
    LogCommand(sessionStep_, line);
    StartWatchdog();
    outgoing_ += line;
    if (batchDepth_ == 0)
        Flush();
}

// ---------------------------------------------------------------------------
// The queue of commands in flight

void Pop3Session::Expect(Command command)
{
    reader_.Expect(command.shape, command.maxReplyBytes);
    inFlight_.push_back(std::move(command));
}

bool Pop3Session::Issue(Command command)
{
    // Whatever the caller checked: a line break or NUL inside the line
    // would put a second command of someone else's on the wire.
    if (!IsOneCommandLine(command.line)) {
        AbortForBrokenCommand(command.line);
        return false;
    }
    // The count of seconds runs from the last arrival while anything is in
    // flight; a command sent into an empty queue starts it afresh.
    const bool first = inFlight_.empty();
    if (first) {
        sessionStep_ = command.step;
        replySeconds_ = 0;
    }
    LogCommand(command.step, command.line);
    if (first)
        StartWatchdog();
    outgoing_ += command.line;
    Expect(std::move(command));
    if (batchDepth_ == 0)
        Flush();
    return true;
}

void Pop3Session::AbortForBrokenCommand(const QByteArray& line)
{
    // The command's name only: its argument may be the password.
    qsizetype end = 0;
    while (end < line.size() && end < 8 && !QByteArrayView(" \r\n").contains(line.at(end)) && line.at(end) != '\0')
        ++end;
    AbortSession(QStringLiteral("Der Befehl %1 enthielt einen Zeilenumbruch oder ein Nullzeichen und wurde daher "
                                "nicht gesendet. Die Verbindung wurde ohne QUIT beendet, es wurde nichts gelöscht.")
                     .arg(PrintableText(QString::fromUtf8(line.left(end)))));
}

QString Pop3Session::ListCaption() const
{
    return QStringLiteral("Nachrichtenübersicht (") + Decimal(table_.NumberOfRows()) + QStringLiteral(")");
}

void Pop3Session::LogCommand(qint32 step, const QByteArray& line)
{
    AppendToLog(QStringLiteral("--> SEND(") + Decimal(step) + QStringLiteral("): ") + QString::fromUtf8(LoggedCommand(line)),
                LogColour::Red);
}

// The command as messages name it: its text without line end, the password never.
QString Pop3Session::CommandText(const Command& command)
{
    return StripCrLf(QString::fromUtf8(LoggedCommand(command.line)));
}

void Pop3Session::Flush()
{
    if (outgoing_.isEmpty())
        return;
    transport_.Send(outgoing_);
    outgoing_.clear();
}

int Pop3Session::CommandsInFlight() const
{
    return int(std::count_if(inFlight_.begin(), inFlight_.end(),
                             [](const Command& command) { return !command.line.isEmpty(); }));
}

int Pop3Session::WindowSize() const
{
    return pipelining_ ? MaxCommandsInFlight : 1;
}

void Pop3Session::FillWindow()
{
    const quint64 connection = connection_; // a command refused when written ends the session
    if (phase_ == Phase::Listing) {
        if (!pipelining_) {
            while (endOfList_ == 0 && inFlight_.empty() && connection == connection_)
                IssueNextListingCommand();
        } else {
            while (endOfList_ != 0 && nextTop_ < endOfList_ && int(inFlight_.size()) < WindowSize()
                   && connection == connection_)
                IssueTop(nextTop_++);
        }
        if (connection != connection_)
            return;
        if (endOfList_ != 0 && inFlight_.empty() && (!pipelining_ || nextTop_ >= endOfList_))
            EndOfListing();
        return;
    }
    if (phase_ != Phase::Deleting)
        return;
    while (!plan_.empty() && int(inFlight_.size()) < WindowSize() && connection == connection_)
        IssueNextDeletionCommand();
    if (connection == connection_ && plan_.empty() && inFlight_.empty()) {
        // Every DELE was answered +OK. Anything more from the server would be
        // a reply to no command, and might be read as the reply to QUIT.
        if (reader_.HasUnreadBytes())
            return; // the arrival's end reports the surplus
        phase_ = Phase::Quitting;
        Issue({"QUIT\r\n", ReplyShape::Line, MaxLineLength, 2003, 0, false,
               [this](const Reply& reply, const QString&) { HandleQuitReply(reply); }});
    }
}

// ---------------------------------------------------------------------------
// Arrival of data

void Pop3Session::OnDataArrived(const QByteArray& bytes)
{
    if (phase_ == Phase::Handshake) {
        // Nothing may arrive in the clear between STLS and the handshake:
        // it would be an attacker's text standing in for the server's.
        AbortForInjectedText();
        return;
    }
    if (phase_ == Phase::None || phase_ == Phase::Ended) {
        AppendToLog(QStringLiteral("<-- RECEIVED: ") + DecodeWireText(bytes), LogColour::Blue);
        return;
    }
    if (inFlight_.empty()) {
        // Nothing was asked: whatever this is, it answers no command of ours.
        AppendToLog(QStringLiteral("<-- RECEIVED: ") + DecodeWireText(bytes), LogColour::Blue);
        AbortForUnsolicitedText();
        return;
    }
    Batch batch(batchDepth_, [this] { Flush(); });
    const quint64 connection = connection_;
    const ReplyReader::Result result = reader_.Feed(bytes);
    for (const ReplyPiece& piece : result.pieces) {
        HandleServerReply(piece);
        if (connection != connection_)
            return; // the session ended, or a new one began after QUIT
    }
    if (result.fault != ReplyReader::Fault::None) {
        HandleReaderFault(result.fault);
        return;
    }
    if (reader_.HasUnreadBytes()) {
        AppendToLog(QStringLiteral("<-- RECEIVED: ") + DecodeWireText(reader_.UnreadBytes()), LogColour::Blue);
        AbortForSurplusReplies();
        return;
    }
    if (!inFlight_.empty() || phase_ == Phase::Handshake)
        StartWatchdog(); // the server is alive: count from this arrival
    else
        StopWatchdog();
}

void Pop3Session::HandleServerReply(const ReplyPiece& piece)
{
    Command& head = inFlight_.front();
    const bool whole = piece.complete && piece.bytes.size() == piece.reply.text.size();
    QString text; // the whole reply, once complete
    if (piece.complete)
        text = DecodeWireText(piece.reply.text);
    if (head.logsPieces) {
        AppendToLog(QStringLiteral("<-- RECEIVED: ") + (whole ? text : pieceDecoder_.Decode(piece.bytes)),
                    LogColour::Blue);
        const bool positive = !piece.complete || piece.reply.ok;
        if (positive)
            LogNote(QStringLiteral("Kopf und etwas Text der Nachricht ") + Decimal(head.msgNo)
                    + QStringLiteral(" eingelesen"));
    } else if (piece.complete) {
        AppendToLog(QStringLiteral("<-- RECEIVED: ") + text, LogColour::Blue);
    }
    if (!piece.complete)
        return;

    Command command = std::move(head);
    inFlight_.pop_front();
    replySeconds_ = 0;
    if (!inFlight_.empty())
        sessionStep_ = inFlight_.front().step;
    const quint64 connection = connection_;
    command.done(piece.reply, text);
    if (connection == connection_)
        FillWindow();
}

void Pop3Session::AbortForSurplusReplies()
{
    AbortSession(QStringLiteral("Der POP3-Server %1 hat mehr Antworten geschickt, als Befehle gesendet wurden. "
                                "Die Verbindung wird daher ohne QUIT abgebrochen; es wurde nichts gelöscht.")
                     .arg(ServerDescription()));
}

void Pop3Session::HandleReaderFault(ReplyReader::Fault fault)
{
    const Command& head = inFlight_.front();
    if (fault == ReplyReader::Fault::LineTooLong) {
        AbortSession(QStringLiteral("Der POP3-Server %1 hat eine Antwortzeile von mehr als 4 KB ohne "
                                    "Zeilenende geschickt. Die Verbindung wird daher abgebrochen.")
                         .arg(ServerDescription()));
    } else if (head.step == 1004) {
        AbortSession(QStringLiteral("Die Antwort auf TOP %1 25 ist größer als 4 MB. "
                                    "Die Verbindung wird daher abgebrochen.")
                         .arg(head.msgNo));
    } else {
        AbortSession(QStringLiteral("Die Antwort des POP3-Servers %1 auf %2 ist zu lang. "
                                    "Die Verbindung wird daher abgebrochen.")
                         .arg(ServerDescription(), CommandText(head)));
    }
}

// ---------------------------------------------------------------------------
// Logon

void Pop3Session::HandleGreeting(const Reply& reply)
{
    if (!reply.ok) {
        AbortSession(QStringLiteral("Host antwortet nicht"));
        return;
    }
    LogNote(QStringLiteral("Verbindung zum Server steht"));
    if (sessionAccount_.Security == ConnectionSecurity::None) {
        SendUser();
        return;
    }
    SendCapa();
}

void Pop3Session::SendCapa()
{
    phase_ = Phase::Capa;
    Issue({"CAPA\r\n", ReplyShape::List, MaxCapaReplyLength, CapaStep, 0, false,
           [this](const Reply& reply, const QString& text) { HandleCapaReply(reply, text); }});
}

void Pop3Session::SendUser()
{
    phase_ = Phase::User;
    Issue({EncodeWireText(QStringLiteral("USER ") + sessionAccount_.MailboxName + CrLf), ReplyShape::Line, MaxLineLength,
           1001, 0, false, [this](const Reply& reply, const QString&) { HandleUserReply(reply); }});
}

// ---------------------------------------------------------------------------
// Connection security

void Pop3Session::HandleCapaReply(const Reply& reply, const QString& text)
{
    bool offersStls = false;
    bool offersPipelining = false;
    capaAnswered_ = reply.ok;
    capaListsUidl_ = false;
    if (reply.ok) {
        const QStringList lines = text.split(CrLf);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString capability = TrimBlanks(lines.at(i)).section(QLatin1Char(' '), 0, 0);
            offersStls |= capability.compare(QLatin1String("STLS"), Qt::CaseInsensitive) == 0;
            offersPipelining |= capability.compare(QLatin1String("PIPELINING"), Qt::CaseInsensitive) == 0;
            capaListsUidl_ |= capability.compare(QLatin1String("UIDL"), Qt::CaseInsensitive) == 0;
        }
    }
    if (!encrypted_ && offersStls) {
        RememberEncryption();
        phase_ = Phase::Stls;
        Issue({"STLS\r\n", ReplyShape::Line, MaxLineLength, StlsStep, 0, false,
               [this](const Reply& reply, const QString&) { HandleStlsReply(reply); }});
        return;
    }
    // Only what the server says on the connection that carries the session counts.
    if (encrypted_) {
        pipelining_ = offersPipelining;
        SendUser();
        return;
    }
    if (sessionAccount_.Security == ConnectionSecurity::StartTls) {
        AbortSession(QStringLiteral("Der POP3-Server %1 bietet keine verschlüsselte Verbindung (STARTTLS) an. "
                                    "Postfachname und Passwort wurden nicht gesendet.")
                         .arg(ServerDescription()));
        return;
    }
    // Anyone on the way can take STLS out of the CAPA reply. A server that
    // encrypted before is not believed when it suddenly cannot; any other is
    // used in the clear only with the user's consent.
    const quint16 port = quint16(sessionAccount_.ServerPort);
    if (KnownToEncrypt()) {
        AbortSession(QStringLiteral("Der POP3-Server %1 (Port %2) bietet keine verschlüsselte Verbindung mehr an, "
                                    "obwohl er es bisher getan hat. Das kann bedeuten, dass jemand auf dem Weg zum "
                                    "Server die Verschlüsselung unterdrückt. Postfachname und Passwort wurden nicht "
                                    "gesendet.\n\nWenn Ihr Anbieter die Verschlüsselung wirklich abgeschaltet hat, "
                                    "wählen Sie im Anmeldedialog ausdrücklich die Verbindungssicherheit „Keine“.")
                         .arg(ServerDescription())
                         .arg(port));
        return;
    }
    if (trust_ && trust_->ClearTextAllowed(sessionAccount_.ServerName, port)) {
        LogOnInClear(offersPipelining);
        return;
    }
    AskForClearText(offersPipelining);
}

// A server is remembered under the name the account gives and under the
// address this connection reached: another name for the same server, or
// another spelling of its address, must not make it a stranger that may
// suddenly go without encryption.
QStringList Pop3Session::TrustedNames() const
{
    QStringList names {sessionAccount_.ServerName};
    const QHostAddress peer = transport_.PeerAddress();
    if (!peer.isNull())
        names.append(peer.toString());
    return names;
}

bool Pop3Session::KnownToEncrypt() const
{
    const quint16 port = quint16(sessionAccount_.ServerPort);
    const QStringList names = TrustedNames();
    return trust_ && std::any_of(names.begin(), names.end(), [&](const QString& name) {
        return trust_->KnownToEncrypt(name, port);
    });
}

void Pop3Session::RememberEncryption()
{
    if (!trust_)
        return;
    for (const QString& name : TrustedNames())
        trust_->RememberEncryption(name, quint16(sessionAccount_.ServerPort));
}

void Pop3Session::LogOnInClear(bool offersPipelining)
{
    LogNote(QStringLiteral("WARNUNG: Der Server bietet keine Verschlüsselung an - Postfachname und Passwort "
                           "werden unverschlüsselt übertragen"));
    pipelining_ = offersPipelining;
    SendUser();
}

// The connection stays open while the user decides; the question is asked
// from the event loop, and the session goes on only if it is still the same
// one and still waiting.
void Pop3Session::AskForClearText(bool offersPipelining)
{
    phase_ = Phase::Consent;
    StopWatchdog();
    const QString server = sessionAccount_.ServerName;
    const quint16 port = quint16(sessionAccount_.ServerPort);
    const MessageRequest request {
        MessageIcon::Question, MessageButtons::YesNo, ProgramName(),
        QStringLiteral("Der POP3-Server %1 (Port %2) bietet keine verschlüsselte Verbindung an.\n\n"
                       "Wenn Sie fortfahren, werden Postfachname und Passwort unverschlüsselt übertragen und können "
                       "auf dem Weg zum Server mitgelesen werden.\n\n"
                       "Möchten Sie sich trotzdem unverschlüsselt anmelden? Mailvane merkt sich ein „Ja“ für diesen "
                       "Server und Port.")
            .arg(ServerDescription())
            .arg(port),
        MessageAnswer::No};
    const quint64 connection = connection_;
    QMetaObject::invokeMethod(
        this,
        [this, request, server, port, connection, offersPipelining] {
            const bool agreed = view_.ShowMessage(request) == MessageAnswer::Yes;
            if (connection != connection_ || phase_ != Phase::Consent)
                return; // the session ended while the question was open
            if (!agreed) {
                EndSessionAfterFailure();
                SetStatusText(QStringLiteral("Anmeldung abgebrochen: keine verschlüsselte Verbindung"));
                LogNote(QStringLiteral("Anmeldung abgebrochen; Postfachname und Passwort wurden nicht gesendet"));
                return;
            }
            if (trust_ && !trust_->AllowClearText(server, port))
                LogNote(QStringLiteral("Ihre Zustimmung konnte nicht gespeichert werden; Mailvane fragt beim "
                                       "nächsten Mal erneut"));
            Batch batch(batchDepth_, [this] { Flush(); });
            LogOnInClear(offersPipelining);
        },
        Qt::QueuedConnection);
}

void Pop3Session::HandleStlsReply(const Reply& reply)
{
    if (!reply.ok) {
        AbortSession(QStringLiteral("Der POP3-Server %1 hat die verschlüsselte Verbindung (STLS) abgelehnt. "
                                    "Postfachname und Passwort wurden nicht gesendet.")
                         .arg(ServerDescription()));
        return;
    }
    // The handshake must follow the reply's own line directly.
    if (reader_.HasUnreadBytes()) {
        AbortForInjectedText();
        return;
    }
    phase_ = Phase::Handshake;
    sessionStep_ = TlsHandshakeStep;
    reader_.Reset();
    pieceDecoder_.Reset();
    StartWatchdog(); // the handshake is watched like any reply
    transport_.StartEncryption();
}

void Pop3Session::AbortForInjectedText()
{
    AbortSession(QStringLiteral("Nach der Zusage des POP3-Servers %1 zur Verschlüsselung kam unverschlüsselter "
                                "Text, der nicht vom Server stammen muss. Die Verbindung wurde aus Sicherheitsgründen "
                                "abgebrochen; Postfachname und Passwort wurden nicht gesendet.")
                     .arg(ServerDescription()));
}

void Pop3Session::OnEncrypted(const QString& description)
{
    encrypted_ = true;
    RememberEncryption();
    LogNote(QStringLiteral("Verbindung ist verschlüsselt (") + description + QStringLiteral(")"));
    if (phase_ == Phase::Handshake) {
        Batch batch(batchDepth_, [this] { Flush(); });
        StopWatchdog();
        // What the server said before TLS may have been changed on the way.
        SendCapa();
    }
}

void Pop3Session::OnCertificateRejected(const QString& reasons, const QByteArray& sha256Hex)
{
    EndSessionAfterFailure();
    const QString server = sessionAccount_.ServerName;
    const quint16 port = quint16(sessionAccount_.ServerPort);
    // The connection accepted only the certificate trusted for this name; one
    // trusted for the address it reached still tells a changed certificate
    // from a first contact.
    QByteArray trusted;
    for (const QString& name : trust_ ? TrustedNames() : QStringList()) {
        trusted = trust_->PinnedCertificate(name, port);
        if (!trusted.isEmpty())
            break;
    }
    QString question;
    if (!trusted.isEmpty() && trusted != sha256Hex) {
        // A certificate other than the trusted one is what a man in the
        // middle shows; it must not look like a first contact.
        question = QStringLiteral("WARNUNG: Das Zertifikat des POP3-Servers %1 (Port %2) hat sich geändert, seit Sie "
                                  "ihm vertraut haben. Genau so sieht es aus, wenn sich jemand zwischen Sie und den "
                                  "Server schaltet, um Postfachname und Passwort mitzulesen.\n\n")
                       .arg(ServerDescription())
                       .arg(port)
            + QStringLiteral("Bisher vertrautes Zertifikat (SHA-256):\n") + FormatFingerprint(trusted)
            + QStringLiteral("\n\nNeues Zertifikat (SHA-256):\n") + FormatFingerprint(sha256Hex)
            + QStringLiteral("\n\nDie Verbindung wurde abgebrochen; Postfachname und Passwort wurden nicht gesendet.\n\n"
                             "Möchten Sie künftig dem neuen Zertifikat statt dem bisherigen vertrauen? Antworten Sie "
                             "nur dann mit „Ja“, wenn Ihr Anbieter den Wechsel angekündigt hat und der neue "
                             "Fingerabdruck mit seinen Angaben übereinstimmt.");
    } else {
        question = QStringLiteral("Das Zertifikat des POP3-Servers %1 (Port %2) wurde nicht anerkannt:\n\n")
                       .arg(ServerDescription())
                       .arg(port)
            + reasons
            + QStringLiteral("\n\nSHA-256-Fingerabdruck des Zertifikats:\n") + FormatFingerprint(sha256Hex)
            + QStringLiteral("\n\nDie Verbindung wurde abgebrochen; Postfachname und Passwort wurden nicht gesendet.\n\n"
                             "Möchten Sie genau diesem Zertifikat für diesen Server und Port künftig vertrauen? "
                             "Antworten Sie nur dann mit „Ja“, wenn Sie den Fingerabdruck geprüft haben, "
                             "etwa anhand der Angaben Ihres Anbieters.");
    }
    const MessageRequest request {MessageIcon::Question, MessageButtons::YesNo, ProgramName(), question,
                                  MessageAnswer::No};
    QMetaObject::invokeMethod(
        this,
        [this, request, server, port, sha256Hex] {
            TrustCertificate(server, port, sha256Hex, view_.ShowMessage(request) == MessageAnswer::Yes);
        },
        Qt::QueuedConnection);
}

void Pop3Session::TrustCertificate(const QString& server, quint16 port, const QByteArray& sha256Hex, bool trust)
{
    if (trust && trust_ && !trust_->PinCertificate(server, port, sha256Hex))
        Report({MessageIcon::Error, MessageButtons::Ok, ProgramName(),
                QStringLiteral("Die Einstellungen konnten nicht gespeichert werden; Mailvane vertraut dem "
                               "Zertifikat daher nicht und fragt beim nächsten Mal erneut.")});
}

void Pop3Session::HandleUserReply(const Reply& reply)
{
    if (!reply.ok) {
        AbortSession(QStringLiteral("Postfach nicht bekannt."));
        return;
    }
    LogNote(QStringLiteral("Postfachname akzeptiert"));
    phase_ = Phase::Pass;
    Issue({EncodeWireText(QStringLiteral("PASS ") + sessionAccount_.MailboxPassword + CrLf), ReplyShape::Line, MaxLineLength,
           1002, 0, false, [this](const Reply& reply, const QString&) { HandlePassReply(reply); }});
}

void Pop3Session::HandlePassReply(const Reply& reply)
{
    if (!reply.ok) {
        AbortSession(QStringLiteral("Postfach und/oder Passwort nicht korrekt - oder Mailbox wird gerade "
                                    "von einem anderen Client benutzt."));
        return;
    }
    LogNote(QStringLiteral("Passwort akzeptiert"));
    if (purpose_ == Purpose::DeletionAfterNewLogon)
        StartMatching();
    else
        StartListing();
}

// ---------------------------------------------------------------------------
// Listing

void Pop3Session::StartListing()
{
    phase_ = Phase::Listing;
    currentMsgNo_ = 1;
    nextListNo_ = 1;
    nextIsTop_ = false;
    nextTop_ = 1;
    endOfList_ = 0;
    listedUidl_ = {};
    // The unique ids first: a server whose CAPA reply leaves UIDL out is not
    // asked; one without CAPA is, and a refusal only means rows without ids.
    if (!capaAnswered_ || capaListsUidl_) {
        IssueUidl([this](const Reply& reply, const QString& text) {
            if (reply.ok)
                listedUidl_ = ReadUidlReply(text);
            else
                LogNote(QStringLiteral("Der Server nennt keine eindeutigen Kennungen (UIDL)"));
        });
    }
    if (!pipelining_) {
        FillWindow();
        return;
    }
    // One LIST for every number and size, then the TOPs in flight. Asking
    // LIST n past the end many times over is no option: servers count failed
    // commands in a row and hang up after a few dozen.
    Issue({"LIST\r\n", ReplyShape::List, MaxListReplyLength, 1003, 0, false,
           [this](const Reply& reply, const QString& text) { HandleScanListing(reply, text); }});
}

void Pop3Session::IssueUidl(std::function<void(const Reply&, const QString&)> done)
{
    Issue({"UIDL\r\n", ReplyShape::List, MaxListReplyLength, UidlStep, 0, false, std::move(done)});
}

// Lock-step: LIST 1, TOP 1 25, LIST 2, TOP 2 25, ... each sent once the
// reply before it is handled, so a TOP follows only a positive LIST.
void Pop3Session::IssueNextListingCommand()
{
    const qint32 n = nextListNo_;
    if (!nextIsTop_) {
        nextIsTop_ = true;
        Issue({"LIST " + QByteArray::number(n) + "\r\n", ReplyShape::Line, MaxLineLength, 1003, n, false,
               [this, n](const Reply& reply, const QString& text) { HandleListReply(n, reply, text); }});
        return;
    }
    nextIsTop_ = false;
    ++nextListNo_;
    IssueTop(n);
}

void Pop3Session::IssueTop(qint32 n)
{
    Issue({"TOP " + QByteArray::number(n) + " 25\r\n", ReplyShape::List, MaxTopReplyLength, 1004, n, true,
           [this, n](const Reply& reply, const QString& text) { HandleTopReply(n, reply, text); }});
}

void Pop3Session::HandleListReply(qint32 n, const Reply& reply, const QString& text)
{
    currentMsgNo_ = n;
    const QString listing = StripCrLf(text);
    const QStringList words = listing.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (!reply.ok || words.size() < 2 || !AddListedMessage(n, words.at(1), words.value(2), listing))
        endOfList_ = n; // the listing ends once nothing more is in flight
}

// The multi-line LIST: "n size" for every message. Rows are made exactly as
// LIST n would make them, up to the first number that is not the next one.
void Pop3Session::HandleScanListing(const Reply& reply, const QString& text)
{
    if (!reply.ok) {
        // A server that knows only LIST n is listed in lock-step.
        pipelining_ = false;
        return;
    }
    qint32 n = 1;
    bool going = true;
    const quint64 connection = connection_;
    ForEachCrLfLine(text, [&](QStringView line) {
        if (!going || line.data() == text.constData())
            return; // the status line, or past the end
        if (line == u".") {
            going = false; // the end of the list
            return;
        }
        const QStringList words = line.toString().split(QLatin1Char(' '), Qt::KeepEmptyParts);
        const std::optional<qint32> number = ReadDecimalInt32(words.first());
        if (number && *number != n) {
            going = false; // the rows end before the first gap
            return;
        }
        going = AddListedMessage(n, words.first(), words.value(1), line.toString());
        if (going)
            ++n;
    });
    if (connection != connection_)
        return;
    currentMsgNo_ = n;
    endOfList_ = n;
}

// A scan listing is "number size", and whatever follows the size after a
// blank (RFC 1939); numbers that are not decimal digits, or another message's
// number, are a protocol fault.
bool Pop3Session::AddListedMessage(qint32 n, const QString& numberText, const QString& sizeText, const QString& listing)
{
    const std::optional<qint64> read = ReadDecimalInt64(sizeText);
    if (ReadDecimalInt32(numberText) != n || !read) {
        AbortSession(QStringLiteral("Der POP3-Server %1 hat für Nachricht %2 keine gültige Nummer und Größe genannt "
                                    "(„%3“). Die Verbindung wird daher abgebrochen; es wurde nichts gelöscht.")
                         .arg(ServerDescription())
                         .arg(n)
                         .arg(PrintableText(listing.left(200))));
        return false;
    }
    if (TableFull())
        return false;
    LogNote(QStringLiteral("Info über Nachricht ") + Decimal(n) + QStringLiteral(" eingelesen"));
    rowBuilder_.AddListed(table_, {n, *read, listedUidl_.ids.value(n)});
    view_.SetListCaption(ListCaption());
    return true;
}

void Pop3Session::HandleTopReply(qint32 n, const Reply& reply, const QString& /*text*/)
{
    currentMsgNo_ = n;
    if (reply.ok) {
        StoreTopReply(n, reply.text);
        return;
    }
    if (reply.IsServerTrouble()) {
        AbortSession(QStringLiteral("Der POP3-Server %1 meldet eine Störung: „%2“. Die Verbindung wird daher "
                                    "abgebrochen.")
                         .arg(ServerDescription(), ServerText(reply)));
        return;
    }
    if (reply.IsErr()) {
        // Another program removed the message since LIST: its row keeps
        // number and size, and the listing goes on.
        LogNote(QStringLiteral("Nachricht ") + Decimal(n)
                + QStringLiteral(" ist nicht mehr auf dem Server; ihre Kopfzeilen bleiben leer"));
        return;
    }
    AbortSession(QStringLiteral("TOP nicht OK"));
}

void Pop3Session::StoreTopReply(qint32 n, const QByteArray& reply)
{
    rowBuilder_.AddTopReply(table_, n, reply);
    TableFull();
}

// True, and the session ended, once the rows take more than their bound: a
// server that sends without end must not fill the memory. The rows so far
// stay for viewing; nothing was deleted, since QUIT is not sent.
bool Pop3Session::TableFull()
{
    if (table_.TextBytes() <= MaxTableBytes)
        return false;
    AbortSession(QStringLiteral("Der POP3-Server %1 hat mehr Daten geschickt, als Mailvane im Speicher halten kann "
                                "(über %2 MB). Das Einlesen wurde daher nach %3 Nachrichten beendet; sie bleiben in "
                                "der Liste. Die Verbindung wurde ohne QUIT beendet, es wurde nichts gelöscht.")
                     .arg(ServerDescription())
                     .arg(MaxTableBytes >> 20)
                     .arg(table_.NumberOfRows()));
    return true;
}

void Pop3Session::EndOfListing()
{
    phase_ = Phase::Ready;
    sessionStep_ = 1003;
    currentMsgNo_ = endOfList_;
    LogNote(QStringLiteral("Ende der Nachrichtenliste erreicht (Trotz ''-ERR'' ist dies KEIN Fehler!)"));
    SetStatusText(QStringLiteral("Konto komplett eingelesen"));
    StopWatchdog();
    view_.SetDeleteButtonEnabled(true);
    sessionIdle_ = true;
    view_.ListingComplete();
}

void Pop3Session::AbortForUnsolicitedText()
{
    AbortSession(QStringLiteral("Der POP3-Server %1 hat etwas geschickt, ohne dass ein Befehl offen war. Die "
                                "Verbindung wird daher ohne QUIT beendet; es wurde nichts gelöscht und nichts aus "
                                "dieser Antwort übernommen.")
                     .arg(ServerDescription()));
}

// ---------------------------------------------------------------------------
// Deletion run

void Pop3Session::DeleteMarkedMessages()
{
    // Only from a complete listing: a second start during a run would put
    // commands of two runs on the wire.
    if (!sessionIdle_ || (phase_ != Phase::Ready && phase_ != Phase::Disconnected))
        return;
    bool anyMarked = false;
    for (int position = 1; position <= table_.NumberOfRows() && !anyMarked; ++position)
        anyMarked = table_.IsMarked(position);
    if (!anyMarked) {
        view_.ShowMessage({MessageIcon::Information, MessageButtons::Ok, ProgramName(),
                           QStringLiteral("Sie haben keine Nachrichten zum Löschen markiert ...")});
        return;
    }
    if (phase_ == Phase::Disconnected || !transport_.IsConnected()) {
        DeleteAfterNewLogon();
        return;
    }

    // The run deletes exactly what is marked now, when the user confirmed;
    // marks changed while it runs change nothing on the server.
    std::deque<Planned> plan;
    plan.push_back({Planned::Noop, 0, 0});
    for (int position = 1; position <= table_.NumberOfRows(); ++position) {
        if (table_.IsMarked(position)) {
            const qint32 number = ReadDecimalInt32(table_.RowText(position)).value_or(0);
            plan.push_back({Planned::Dele, position, number});
            if (!pipelining_)
                plan.push_back({Planned::Noop, position, 0});
        } else if (!pipelining_) {
            // In lock-step every row is paced by a NOOP of its own.
            plan.push_back({Planned::Noop, position, 0});
        }
    }
    view_.SetDeleteButtonEnabled(false);
    sessionIdle_ = false;
    SetStatusText(QStringLiteral("Die markierten Mails werden gelöscht ..."));
    currentMsgNo_ = 0;
    plan_ = std::move(plan);
    phase_ = Phase::Deleting;
    Batch batch(batchDepth_, [this] { Flush(); });
    FillWindow();
}

// The connection ended after a complete listing: its rows and marks stay,
// and a deletion will log on anew. Servers end idle connections as they may.
void Pop3Session::KeepRowsWithoutConnection()
{
    CloseConnection();
    phase_ = Phase::Disconnected;
    sessionIdle_ = true;
    view_.SetLoginButtonEnabled(true);
    view_.SetDeleteButtonEnabled(true);
    SetStatusText(QStringLiteral("Die Verbindung zum Server wurde beendet. Zum Löschen meldet sich Mailvane neu an."));
    LogNote(QStringLiteral("Verbindung beendet; Liste und Markierungen bleiben"));
}

// Message numbers of the ended session may name other messages by now; the
// marked rows are found again by unique id and size after a new logon.
void Pop3Session::DeleteAfterNewLogon()
{
    QHash<QByteArray, int> rowsWithId;
    for (int position = 1; position <= table_.NumberOfRows(); ++position) {
        const QByteArray id = table_.Identity(position).uniqueId;
        if (!id.isEmpty())
            ++rowsWithId[id];
    }
    if (rowsWithId.isEmpty()) {
        view_.ShowMessage({MessageIcon::Error, MessageButtons::Ok, ProgramName(),
                           QStringLiteral("Die Verbindung zum POP3-Server %1 besteht nicht mehr, und der Server nennt "
                                          "keine eindeutigen Kennungen (UIDL) seiner Nachrichten. Ohne sie lassen sich "
                                          "die markierten Nachrichten nach einer neuen Anmeldung nicht sicher "
                                          "wiederfinden. Es wurde nichts gelöscht.\n\nBitte melden Sie sich erneut an "
                                          "und markieren Sie die Nachrichten neu.")
                               .arg(ServerDescription())});
        return;
    }
    markedForNewLogon_.clear();
    for (int position = 1; position <= table_.NumberOfRows(); ++position) {
        if (table_.IsMarked(position)) {
            const MessageIdentity identity = table_.Identity(position);
            markedForNewLogon_.push_back({position, identity});
        }
    }
    purpose_ = Purpose::DeletionAfterNewLogon;
    view_.SetDeleteButtonEnabled(false);
    Connect(QStringLiteral("Neue Anmeldung zum Löschen der markierten Mails ..."));
}

void Pop3Session::StartMatching()
{
    phase_ = Phase::Matching;
    currentUidl_ = {};
    IssueUidl([this](const Reply& reply, const QString& text) {
        if (!reply.ok) {
            AbortForMissingUidl();
            return;
        }
        currentUidl_ = ReadUidlReply(text);
        Issue({"LIST\r\n", ReplyShape::List, MaxListReplyLength, 1003, 0, false,
               [this](const Reply& reply, const QString& text) { HandleMatchingList(reply, text); }});
    });
}

void Pop3Session::AbortForMissingUidl()
{
    AbortSession(QStringLiteral("Der POP3-Server %1 nennt nach der neuen Anmeldung keine eindeutigen Kennungen "
                                "(UIDL) seiner Nachrichten. Ohne sie lassen sich die markierten Nachrichten nicht "
                                "sicher wiederfinden. Die Verbindung wurde ohne QUIT beendet, es wurde nichts "
                                "gelöscht.")
                     .arg(ServerDescription()));
}

void Pop3Session::HandleMatchingList(const Reply& reply, const QString& text)
{
    if (!reply.ok) {
        AbortSession(QStringLiteral("Der POP3-Server %1 hat die Liste der Nachrichten (LIST) verweigert: „%2“. Die "
                                    "Verbindung wurde ohne QUIT beendet, es wurde nichts gelöscht.")
                         .arg(ServerDescription(), ServerText(reply)));
        return;
    }
    match_ = MatchMarkedMessages(markedForNewLogon_, listedUidl_, currentUidl_, ReadListReply(text));
    LogNote(QStringLiteral("Markierte Nachrichten wiedergefunden: ") + Decimal(qint64(match_.deletions.size()))
            + QStringLiteral(" von ") + Decimal(qint64(markedForNewLogon_.size())));
    plan_.clear();
    for (const DeletionMatch::Deletion& deletion : match_.deletions)
        plan_.push_back({Planned::Dele, deletion.position, deletion.number});
    SetStatusText(QStringLiteral("Die markierten Mails werden gelöscht ..."));
    currentMsgNo_ = 0;
    phase_ = Phase::Deleting; // the window is filled once this reply is handled
}

void Pop3Session::IssueNextDeletionCommand()
{
    const Planned next = plan_.front();
    plan_.pop_front();
    if (next.kind == Planned::Noop) {
        // NOOP cannot fail: a negative reply here answers another command,
        // perhaps a DELE whose refusal was taken for this NOOP's reply.
        Issue({"NOOP\r\n", ReplyShape::Line, MaxLineLength, 2001, next.position, false,
               [this, next](const Reply& reply, const QString&) {
                   currentMsgNo_ = next.position;
                   if (!reply.ok)
                       AbortForRepliesOutOfStep(reply);
               }});
        return;
    }
    Issue({"DELE " + QByteArray::number(next.number) + "\r\n", ReplyShape::Line, MaxLineLength, 2002, next.position,
           false, [this, next](const Reply& reply, const QString&) { HandleDeleReply(next.position, next.number, reply); }});
}

void Pop3Session::AbortForRepliesOutOfStep(const Reply& reply)
{
    AbortSession(QStringLiteral("Der POP3-Server %1 hat während des Löschens NOOP mit „%2“ beantwortet; seine "
                                "Antworten passen nicht zu den gesendeten Befehlen. Die Verbindung wurde ohne QUIT "
                                "beendet, daher wurde nichts gelöscht.")
                     .arg(ServerDescription(), ServerText(reply)));
}

void Pop3Session::HandleDeleReply(qint32 position, qint32 number, const Reply& reply)
{
    currentMsgNo_ = position;
    if (reply.ok) {
        LogNote(QStringLiteral("Nachricht wurde gelöscht"));
        return;
    }
    if (reply.IsServerTrouble()) {
        AbortSession(QStringLiteral("Der POP3-Server %1 meldet beim Löschen eine Störung: „%2“. Die Verbindung "
                                    "wurde ohne QUIT beendet, daher wurde nichts gelöscht.")
                         .arg(ServerDescription(), ServerText(reply)));
        return;
    }
    AbortSession(QStringLiteral("Nachricht Nr. ") + Decimal(number)
                 + QStringLiteral(" ließ sich nicht löschen! Die Verbindung wurde ohne QUIT beendet, daher wurde "
                                  "nichts gelöscht."));
}

void Pop3Session::HandleQuitReply(const Reply& reply)
{
    if (!reply.ok) {
        AbortSession(QStringLiteral("Problem bei der Übernahme der Löschungen."));
        return;
    }
    LogNote(QStringLiteral("Verbindung wurde abgebaut"));
    if (purpose_ == Purpose::DeletionAfterNewLogon) {
        const QString summary = DescribeDeletionMatch(match_);
        if (!summary.isEmpty())
            Report({MessageIcon::Information, MessageButtons::Ok, ProgramName(), summary});
    }
    ReadMailbox();
}

void Pop3Session::CloseConnection()
{
    StopWatchdog();
    tick_.stop();
    transport_.Close();
    ++connection_;
    reader_.Reset();
    inFlight_.clear();
    outgoing_.clear();
    plan_.clear();
}

// ---------------------------------------------------------------------------
// Log, status line, abort

void Pop3Session::AppendToLog(const QString& text, LogColour colour)
{
    view_.AppendLogText(text, colour);
}

void Pop3Session::LogNote(const QString& note)
{
    AppendToLog(QStringLiteral("     [ ") + note + QStringLiteral(" ]") + CrLf + CrLf, LogColour::Black);
}

void Pop3Session::SetStatusText(const QString& text)
{
    view_.ShowStatusText(QStringLiteral(" ") + text);
}

void Pop3Session::AbortSession(const QString& message)
{
    EndSessionAfterFailure();
    Report({MessageIcon::Error, MessageButtons::Ok, ProgramName(), message});
}

// A message box runs an event loop of its own; opened inside a socket or
// timer handler it would let the next arrival run the engine half-way
// through. It is opened from the event loop once the handler has returned.
void Pop3Session::Report(const MessageRequest& request)
{
    QMetaObject::invokeMethod(this, [this, request] { view_.ShowMessage(request); }, Qt::QueuedConnection);
}

void Pop3Session::EndSessionAfterFailure()
{
    CloseConnection();
    // A failed new logon leaves the rows of the earlier listing as they
    // were: nothing was deleted without QUIT, and the user may try again.
    const bool rowsStay = purpose_ == Purpose::DeletionAfterNewLogon;
    phase_ = rowsStay ? Phase::Disconnected : Phase::Ended;
    view_.SetLoginButtonEnabled(true);
    view_.SetDeleteButtonEnabled(rowsStay);
    sessionIdle_ = true;
    SetStatusText(QStringLiteral("Abbruch wegen Fehler"));
}

QString Pop3Session::ServerDescription() const
{
    return QStringLiteral("„%1“").arg(sessionAccount_.ServerName);
}

// The server's own words from a status line, safe to show.
QString Pop3Session::ServerText(const Reply& reply)
{
    return PrintableText(StripCrLf(DecodeWireText(reply.status)).trimmed().left(200));
}

void Pop3Session::OnTransportFailed(Transport::Failure failure, const QString& detail)
{
    const QString server = ServerDescription();
    switch (failure) {
    case Transport::Failure::HostNotFound:
        AbortSession(QStringLiteral("Der POP3-Server %1 wurde nicht gefunden. "
                                    "Bitte prüfen Sie den Namen des Servers.")
                         .arg(server));
        return;
    case Transport::Failure::ConnectionRefused:
        AbortSession(QStringLiteral("Der POP3-Server %1 hat die Verbindung auf Port %2 abgelehnt. "
                                    "Bitte prüfen Sie Server und Port.")
                         .arg(server)
                         .arg(sessionAccount_.ServerPort));
        return;
    case Transport::Failure::ClosedByServer:
        if (phase_ == Phase::Deleting) {
            // RFC 1939: without QUIT the server removes nothing.
            AbortSession(QStringLiteral("Der POP3-Server %1 hat die Verbindung während des Löschens beendet. "
                                        "Es wurde nichts gelöscht. ")
                                 .arg(server)
                         + (purpose_ == Purpose::DeletionAfterNewLogon
                                ? QStringLiteral("Die Markierungen bleiben; Sie können das Löschen erneut starten.")
                                : QStringLiteral("Bitte melden Sie sich erneut an.")));
        } else if (phase_ == Phase::Quitting) {
            AbortSession(QStringLiteral("Der POP3-Server %1 hat die Verbindung nach QUIT ohne Antwort beendet. "
                                        "Ob die markierten Nachrichten gelöscht wurden, ist nicht sicher. "
                                        "Bitte melden Sie sich erneut an und prüfen Sie die Liste.")
                             .arg(server));
        } else if (WatchdogRunning() || !inFlight_.empty() || reader_.InReply() || phase_ == Phase::Consent) {
            AbortSession(QStringLiteral("Der POP3-Server %1 hat die Verbindung unerwartet beendet.").arg(server));
        } else if (phase_ == Phase::Ready) {
            KeepRowsWithoutConnection();
        }
        return;
    case Transport::Failure::TlsFailed:
        if (phase_ == Phase::Greeting || phase_ == Phase::Handshake) {
            AbortSession(QStringLiteral("Die verschlüsselte Verbindung zum POP3-Server %1 kam nicht zustande (%2). "
                                        "Postfachname und Passwort wurden nicht gesendet.")
                             .arg(server, detail));
        } else {
            AbortSession(QStringLiteral("Die verschlüsselte Verbindung zum POP3-Server %1 ist gestört (%2).")
                             .arg(server, detail));
        }
        return;
    case Transport::Failure::Other:
        if (phase_ == Phase::Ready && inFlight_.empty()) {
            KeepRowsWithoutConnection(); // the network dropped while the user works on the table
            return;
        }
        AbortSession(QStringLiteral("Die Verbindung zum POP3-Server %1 ist gestört (%2).").arg(server, detail));
        return;
    }
}

// ---------------------------------------------------------------------------
// Watchdog

// The tick timer is not restarted for every command: starting and stopping a
// timer twice per message costs more than the rest of the bookkeeping. A new
// waiting period therefore begins at 0 within the current second's phase, and
// a silent server is given up on between 119 and 120 seconds.
void Pop3Session::StartWatchdog()
{
    waitSeconds_ = 0;
    watchdogOn_ = true;
    if (!tick_.isActive())
        tick_.start();
    view_.ShowWaitProgress(0);
}

void Pop3Session::StopWatchdog()
{
    watchdogOn_ = false;
    view_.ShowWaitProgress(0);
}

void Pop3Session::OnTick()
{
    if (!watchdogOn_) {
        tick_.stop(); // idle: no ticks until the next command
        return;
    }
    ++waitSeconds_;
    ++replySeconds_;
    view_.ShowWaitProgress(waitSeconds_);
    if (waitSeconds_ > TimeoutSeconds - 1) {
        StopWatchdog();
        AbortSession(QStringLiteral("Keine Antwort seit ") + Decimal(TimeoutSeconds)
                     + QStringLiteral(" sec. Die Verbindung wird daher abgebrochen."));
        return;
    }
    // A server that sends a byte now and then keeps the count above at zero;
    // a reply as a whole still has to end.
    if (replySeconds_ >= ReplyLimitSeconds && !inFlight_.empty()) {
        const Command& head = inFlight_.front();
        const QString what = head.line.isEmpty()
            ? QStringLiteral("die Verbindungsaufnahme")
            : QStringLiteral("„") + CommandText(head) + QStringLiteral("“");
        AbortSession(QStringLiteral("Die Antwort des POP3-Servers %1 auf %2 ist nach %3 sec. noch nicht vollständig, "
                                    "obwohl immer wieder Daten kommen. Die Verbindung wird daher abgebrochen.")
                         .arg(ServerDescription(), what)
                         .arg(ReplyLimitSeconds));
    }
}
