#include "Pop3Session.h"

#include "messages/MessageTable.h"
#include "session/CertificateCheck.h"
#include "session/CertificatePins.h"
#include "session/HeaderExtraction.h"
#include "session/ReplyText.h"
#include "session/SessionView.h"
#include "util/Counters.h"
#include "util/HexPad.h"
#include "util/ProgramInfo.h"
#include "util/ReadNumber.h"

#include <algorithm>
#include <limits>

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString Decimal(qint64 value)
{
    return QString::number(value);
}

bool ContainsLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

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

void Pop3Session::StartSession()
{
    // A line break in either would end the command early and smuggle a second
    // one onto the wire.
    if (ContainsLineBreak(account_.MailboxName) || ContainsLineBreak(account_.MailboxPassword)) {
        AbortSession(QStringLiteral("Postfachname und Passwort dürfen keinen Zeilenumbruch enthalten. "
                                    "Die Anmeldung wurde nicht gestartet."));
        return;
    }

    view_.SetWindowCaption(ProgramName() + QStringLiteral(" - ") + account_.ServerName.toUpper()
                           + QStringLiteral(" für ") + account_.MailboxName.toUpper());
    table_.RemoveAllRows();
    view_.SetLoginButtonEnabled(false);
    sessionIdle_ = false;
    transport_.Close();
    decoder_.Reset();
    pendingLine_.clear();
    encrypted_ = false;
    StartWatchdog();
    sessionStep_ = 1000;
    SetStatusText(QStringLiteral("Anmeldung an das Mailkonto läuft ..."));
    const bool haveServer = !TrimBlanks(account_.ServerName).isEmpty();
    if (haveServer) {
        const quint16 port = quint16(account_.ServerPort);
        transport_.SetPinnedCertificate(pins_ ? pins_->PinnedCertificate(account_.ServerName, port) : QByteArray());
        transport_.ConnectToHost(account_.ServerName, port, UsesImplicitTls(account_.Security, port));
    }
    SetStatusText(QStringLiteral("Das Mailkonto wird eingelesen ..."));
    AppendToLog(QString(90, QLatin1Char('_')) + CrLf, LogColour::Black);
    AppendToLog(QStringLiteral("--> Connecting to ") + account_.ServerName + QStringLiteral(", Port ")
                    + Decimal(account_.ServerPort) + CrLf + CrLf,
                LogColour::Red);
    if (!haveServer)
        AbortSession(QStringLiteral("Es wurde kein POP3-Server angegeben. "
                                    "Bitte tragen Sie den Namen des POP3-Servers ein."));
}

void Pop3Session::SendCommand(const QString& command)
{
    QString logged = command;
    if (QStringView(command).left(4).compare(QLatin1String("pass"), Qt::CaseInsensitive) == 0)
        logged = QStringLiteral("PASS <hidden>") + CrLf;
    AppendToLog(QStringLiteral("--> SEND(") + Decimal(sessionStep_) + QStringLiteral("): ") + logged, LogColour::Red);
    StartWatchdog();
    transport_.Send(EncodeWireText(command));
}

void Pop3Session::SendNoop()
{
    SendCommand(QStringLiteral("NOOP") + CrLf);
}

// ---------------------------------------------------------------------------
// Arrival of data

bool Pop3Session::AwaitsSingleLineReply() const
{
    return sessionStep_ != 1004;
}

// CAPA's reply is a list ending in a line with a single "."; a negative reply
// is one line. Returns true once the reply is whole in pendingLine_.
bool Pop3Session::CollectCapaReply(const QString& text)
{
    pendingLine_ += text;
    if (pendingLine_.startsWith(QLatin1Char('+')))
        return pendingLine_.endsWith(QLatin1String("\n.\r\n"));
    return pendingLine_.contains(QLatin1Char('\n'));
}

void Pop3Session::OnDataArrived(const QByteArray& bytes)
{
    if (sessionStep_ == TlsHandshakeStep) {
        // Nothing may arrive in the clear between STLS and the handshake:
        // it would be an attacker's text standing in for the server's.
        AbortForInjectedText();
        return;
    }
    const QString text = decoder_.Decode(bytes);
    if (text.isEmpty())
        return;
    if (sessionStep_ == CapaStep) {
        if (CollectCapaReply(text)) {
            const QString reply = pendingLine_;
            pendingLine_.clear();
            HandleServerReply(reply);
        } else if (pendingLine_.size() > MaxCapaReplyLength) {
            pendingLine_.clear();
            AbortSession(QStringLiteral("Die Antwort des POP3-Servers %1 auf CAPA ist zu lang. "
                                        "Die Verbindung wird daher abgebrochen.")
                             .arg(ServerDescription()));
        }
        return;
    }
    if (!AwaitsSingleLineReply()) {
        // Pieces of a multi-line reply are handled as they come.
        const QString piece = pendingLine_ + text;
        pendingLine_.clear();
        HandleServerReply(piece);
        return;
    }
    // A single-line reply is collected up to its line end and handled once,
    // however the network cut it.
    pendingLine_ += text;
    const qsizetype lineEnd = pendingLine_.lastIndexOf(QLatin1Char('\n'));
    if (lineEnd < 0) {
        if (pendingLine_.size() > MaxLineLength) {
            pendingLine_.clear();
            AbortSession(QStringLiteral("Der POP3-Server %1 hat eine Antwortzeile von mehr als 4 KB ohne "
                                        "Zeilenende geschickt. Die Verbindung wird daher abgebrochen.")
                             .arg(ServerDescription()));
        }
        return;
    }
    const QString reply = pendingLine_.left(lineEnd + 1);
    pendingLine_.remove(0, lineEnd + 1);
    HandleServerReply(reply);
}

void Pop3Session::HandleServerReply(const QString& reply)
{
    StopWatchdog();
    AppendToLog(QStringLiteral("<-- RECEIVED: ") + reply, LogColour::Blue);
    switch (sessionStep_) {
    case 0:
        break;
    case 1000:
        HandleGreeting(reply);
        break;
    case 1001:
        HandleUserReply(reply);
        break;
    case 1002:
        HandlePassReply(reply);
        break;
    case 1003:
        HandleListReply(reply);
        break;
    case 1004:
        HandleTopPiece(reply);
        break;
    case CapaStep:
        HandleCapaReply(reply);
        break;
    case StlsStep:
        HandleStlsReply(reply);
        break;
    case 2001:
        HandleNoopReply();
        break;
    case 2002:
        HandleDeleReply(reply);
        break;
    case 2003:
        HandleQuitReply(reply);
        break;
    default:
        AbortSession(QStringLiteral("Unbekannter Step: ") + Decimal(sessionStep_));
        break;
    }
}

// ---------------------------------------------------------------------------
// Logon

void Pop3Session::HandleGreeting(const QString& reply)
{
    if (!IsOkReply(reply)) {
        AbortSession(QStringLiteral("Host antwortet nicht"));
        return;
    }
    LogNote(QStringLiteral("Verbindung zum Server steht"));
    const bool asksForTls = account_.Security == ConnectionSecurity::Automatic
        || account_.Security == ConnectionSecurity::StartTls;
    if (!encrypted_ && asksForTls) {
        sessionStep_ = CapaStep;
        SendCommand(QStringLiteral("CAPA") + CrLf);
        return;
    }
    SendUser();
}

void Pop3Session::SendUser()
{
    sessionStep_ = 1001;
    SendCommand(QStringLiteral("USER ") + account_.MailboxName + CrLf);
}

// ---------------------------------------------------------------------------
// Connection security

void Pop3Session::HandleCapaReply(const QString& reply)
{
    bool offersStls = false;
    if (IsOkReply(reply)) {
        const QStringList lines = reply.split(CrLf);
        for (qsizetype i = 1; i < lines.size() && !offersStls; ++i)
            offersStls = TrimBlanks(lines.at(i)).compare(QLatin1String("STLS"), Qt::CaseInsensitive) == 0;
    }
    if (offersStls) {
        sessionStep_ = StlsStep;
        SendCommand(QStringLiteral("STLS") + CrLf);
        return;
    }
    if (account_.Security == ConnectionSecurity::StartTls) {
        AbortSession(QStringLiteral("Der POP3-Server %1 bietet keine verschlüsselte Verbindung (STARTTLS) an. "
                                    "Postfachname und Passwort wurden nicht gesendet.")
                         .arg(ServerDescription()));
        return;
    }
    LogNote(QStringLiteral("WARNUNG: Der Server bietet keine Verschlüsselung an - Postfachname und Passwort "
                           "werden unverschlüsselt übertragen"));
    SendUser();
}

void Pop3Session::HandleStlsReply(const QString& reply)
{
    if (!IsOkReply(reply)) {
        AbortSession(QStringLiteral("Der POP3-Server %1 hat die verschlüsselte Verbindung (STLS) abgelehnt. "
                                    "Postfachname und Passwort wurden nicht gesendet.")
                         .arg(ServerDescription()));
        return;
    }
    // The handshake must follow the reply's own line directly.
    const bool moreText = reply.indexOf(QLatin1Char('\n')) < reply.size() - 1;
    if (moreText || !pendingLine_.isEmpty() || decoder_.HasHeldBack()) {
        AbortForInjectedText();
        return;
    }
    sessionStep_ = TlsHandshakeStep;
    decoder_.Reset();
    StartWatchdog(); // the handshake is watched like any reply
    transport_.StartEncryption();
}

void Pop3Session::AbortForInjectedText()
{
    pendingLine_.clear();
    AbortSession(QStringLiteral("Nach der Zusage des POP3-Servers %1 zur Verschlüsselung kam unverschlüsselter "
                                "Text, der nicht vom Server stammen muss. Die Verbindung wurde aus Sicherheitsgründen "
                                "abgebrochen; Postfachname und Passwort wurden nicht gesendet.")
                     .arg(ServerDescription()));
}

void Pop3Session::OnEncrypted(const QString& description)
{
    encrypted_ = true;
    LogNote(QStringLiteral("Verbindung ist verschlüsselt (") + description + QStringLiteral(")"));
    if (sessionStep_ == TlsHandshakeStep) {
        StopWatchdog();
        SendUser();
    }
}

void Pop3Session::OnCertificateRejected(const QString& reasons, const QByteArray& sha256Hex)
{
    EndSessionAfterFailure();
    const quint16 port = quint16(account_.ServerPort);
    const QString question = QStringLiteral("Das Zertifikat des POP3-Servers %1 (Port %2) wurde nicht anerkannt:\n\n")
                                 .arg(ServerDescription())
                                 .arg(port)
        + reasons
        + QStringLiteral("\n\nSHA-256-Fingerabdruck des Zertifikats:\n") + FormatFingerprint(sha256Hex)
        + QStringLiteral("\n\nDie Verbindung wurde abgebrochen; Postfachname und Passwort wurden nicht gesendet.\n\n"
                         "Möchten Sie genau diesem Zertifikat für diesen Server und Port künftig vertrauen? "
                         "Antworten Sie nur dann mit „Ja“, wenn Sie den Fingerabdruck geprüft haben, "
                         "etwa anhand der Angaben Ihres Anbieters.");
    const MessageAnswer answer = view_.ShowMessage({MessageIcon::Question, MessageButtons::YesNo, ProgramName(), question});
    if (answer == MessageAnswer::Yes && pins_ && !pins_->PinCertificate(account_.ServerName, port, sha256Hex))
        view_.ShowMessage({MessageIcon::Error, MessageButtons::Ok, ProgramName(),
                           QStringLiteral("Die Einstellungen konnten nicht gespeichert werden; Mailvane vertraut dem "
                                          "Zertifikat daher nicht und fragt beim nächsten Mal erneut.")});
}

void Pop3Session::HandleUserReply(const QString& reply)
{
    if (!IsOkReply(reply)) {
        AbortSession(QStringLiteral("Postfach nicht bekannt."));
        return;
    }
    LogNote(QStringLiteral("Postfachname akzeptiert"));
    IncrementValue(sessionStep_);
    SendCommand(QStringLiteral("PASS ") + account_.MailboxPassword + CrLf);
}

void Pop3Session::HandlePassReply(const QString& reply)
{
    if (!IsOkReply(reply)) {
        AbortSession(QStringLiteral("Postfach und/oder Passwort nicht korrekt - oder Mailbox wird gerade "
                                    "von einem anderen Client benutzt."));
        return;
    }
    LogNote(QStringLiteral("Passwort akzeptiert"));
    replyBuffer_.clear();
    IncrementValue(sessionStep_);
    currentMsgNo_ = 1;
    SendCommand(QStringLiteral("LIST ") + Decimal(currentMsgNo_) + CrLf);
}

// ---------------------------------------------------------------------------
// Listing

void Pop3Session::HandleListReply(const QString& reply)
{
    bool ok = IsOkReply(reply);
    QStringList words;
    if (ok) {
        words = StripCrLf(reply).split(QLatin1Char(' '), Qt::KeepEmptyParts);
        if (words.size() < 2)
            ok = false;
    }
    if (!ok) {
        EndOfListing();
        return;
    }

    const int n = currentMsgNo_;
    LogNote(QStringLiteral("Info über Nachricht ") + Decimal(n) + QStringLiteral(" eingelesen"));
    // Sizes beyond 32 bits are kept as they are: shown in full, and their
    // longer hex key still sorts after every 32-bit size. Nonsense below zero
    // sorts as 0.
    const qint64 size = RoundToInt64(ReadNumber(words.last())).value_or(std::numeric_limits<qint64>::max());
    table_.AddRow(n, Decimal(n));
    table_.SetSubItem(n, MessageTable::NumberKeyColumn, HexPad(n, 8));
    table_.SetSubItem(n, MessageTable::SizeColumn, Decimal(size));
    table_.SetSubItem(n, MessageTable::SizeKeyColumn, HexPad(std::max<qint64>(size, 0), 8));
    view_.SetListCaption(QStringLiteral("Nachrichtenübersicht (") + Decimal(table_.NumberOfRows())
                         + QStringLiteral(")"));
    replyBuffer_.clear();
    IncrementValue(sessionStep_);
    SendCommand(QStringLiteral("TOP ") + Decimal(n) + QStringLiteral(" 25") + CrLf);
}

void Pop3Session::EndOfListing()
{
    LogNote(QStringLiteral("Ende der Nachrichtenliste erreicht (Trotz ''-ERR'' ist dies KEIN Fehler!)"));
    SetStatusText(QStringLiteral("Konto komplett eingelesen"));
    StopWatchdog();
    view_.SetDeleteButtonEnabled(true);
    sessionIdle_ = true;
}

void Pop3Session::HandleTopPiece(const QString& piece)
{
    replyBuffer_ += piece;
    if (!IsOkReply(replyBuffer_)) {
        AbortSession(QStringLiteral("TOP nicht OK"));
        return;
    }
    LogNote(QStringLiteral("Kopf und etwas Text der Nachricht ") + Decimal(currentMsgNo_)
            + QStringLiteral(" eingelesen"));
    if (replyBuffer_.endsWith(QLatin1String("\r\n.\r\n"))) {
        StoreCompleteTopReply();
        return;
    }
    if (replyBuffer_.size() > MaxTopReplyLength) {
        AbortSession(QStringLiteral("Die Antwort auf TOP %1 25 ist größer als 4 MB. "
                                    "Die Verbindung wird daher abgebrochen.")
                         .arg(currentMsgNo_));
        return;
    }
    // The rest of the reply is watched like any reply: a server that stalls
    // in the middle of it must not hang the session.
    StartWatchdog();
}

void Pop3Session::StoreCompleteTopReply()
{
    const int n = currentMsgNo_;
    table_.SetStoredText(n, replyBuffer_);
    ForEachCrLfLine(replyBuffer_, [this, n](QStringView line) {
        StoreHeaderLine(table_, n, line, QLatin1StringView("subject"), MessageTable::SubjectColumn);
        StoreHeaderLine(table_, n, line, QLatin1StringView("from"), MessageTable::FromColumn);
        StoreHeaderLine(table_, n, line, QLatin1StringView("to"), MessageTable::ToColumn);
        StoreHeaderLine(table_, n, line, QLatin1StringView("date"), MessageTable::DateColumn);
    });
    replyBuffer_.clear();
    DecrementValue(sessionStep_);
    IncrementValue(currentMsgNo_);
    SendCommand(QStringLiteral("LIST ") + Decimal(currentMsgNo_) + CrLf);
}

// ---------------------------------------------------------------------------
// Deletion run

void Pop3Session::DeleteMarkedMessages()
{
    // Only from a complete listing: a second start during a run would put two
    // commands on the wire and pair replies with the wrong commands.
    if (!sessionIdle_ || sessionStep_ != 1003)
        return;

    bool anyMarked = false;
    for (int position = 1; position <= table_.NumberOfRows() && !anyMarked; ++position)
        anyMarked = table_.IsMarked(position);
    if (!anyMarked) {
        view_.ShowMessage({MessageIcon::Information, MessageButtons::Ok, ProgramName(),
                           QStringLiteral("Sie haben keine Nachrichten zum Löschen markiert ...")});
        return;
    }
    if (!transport_.IsConnected()) {
        AbortSession(QStringLiteral("Die Verbindung zum POP3-Server %1 besteht nicht mehr. "
                                    "Es wurde nichts gelöscht. Bitte melden Sie sich erneut an.")
                         .arg(ServerDescription()));
        return;
    }
    view_.SetDeleteButtonEnabled(false);
    sessionIdle_ = false;
    SetStatusText(QStringLiteral("Die markierten Mails werden gelöscht ..."));
    currentMsgNo_ = 0;
    sessionStep_ = 2001;
    SendNoop();
}

void Pop3Session::HandleNoopReply()
{
    // The reply to the pacing NOOP is not examined.
    IncrementValue(currentMsgNo_);
    if (currentMsgNo_ > table_.NumberOfRows()) {
        sessionStep_ = 2003;
        SendCommand(QStringLiteral("QUIT") + CrLf);
        return;
    }
    if (table_.IsMarked(currentMsgNo_)) {
        const auto number = RoundToInt32(ReadNumber(table_.RowText(currentMsgNo_)));
        IncrementValue(sessionStep_);
        SendCommand(QStringLiteral("DELE ") + Decimal(number.value_or(0)) + CrLf);
        return;
    }
    SendNoop();
}

void Pop3Session::HandleDeleReply(const QString& reply)
{
    if (!IsOkReply(reply)) {
        AbortSession(QStringLiteral("Nachricht ") + Decimal(currentMsgNo_)
                     + QStringLiteral(" ließ sich nicht löschen!"));
        return;
    }
    LogNote(QStringLiteral("Nachricht wurde gelöscht"));
    DecrementValue(sessionStep_);
    SendNoop();
}

void Pop3Session::HandleQuitReply(const QString& reply)
{
    if (!IsOkReply(reply)) {
        AbortSession(QStringLiteral("Problem bei der Übernahme der Löschungen."));
        return;
    }
    LogNote(QStringLiteral("Verbindung wurde abgebaut"));
    StartSession();
}

void Pop3Session::CloseConnection()
{
    StopWatchdog();
    tick_.stop();
    transport_.Close();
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
    view_.ShowMessage({MessageIcon::Error, MessageButtons::Ok, ProgramName(), message});
}

void Pop3Session::EndSessionAfterFailure()
{
    StopWatchdog();
    tick_.stop(); // no tick reaches the engine while the message box is open
    transport_.Close();
    pendingLine_.clear();
    view_.SetLoginButtonEnabled(true);
    view_.SetDeleteButtonEnabled(false);
    sessionIdle_ = true;
    SetStatusText(QStringLiteral("Abbruch wegen Fehler"));
}

QString Pop3Session::ServerDescription() const
{
    return QStringLiteral("„%1“").arg(account_.ServerName);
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
                         .arg(account_.ServerPort));
        return;
    case Transport::Failure::ClosedByServer:
        if (sessionStep_ == 2001 || sessionStep_ == 2002) {
            // RFC 1939: without QUIT the server removes nothing.
            AbortSession(QStringLiteral("Der POP3-Server %1 hat die Verbindung während des Löschens beendet. "
                                        "Es wurde nichts gelöscht. Bitte melden Sie sich erneut an.")
                             .arg(server));
        } else if (sessionStep_ == 2003) {
            AbortSession(QStringLiteral("Der POP3-Server %1 hat die Verbindung nach QUIT ohne Antwort beendet. "
                                        "Ob die markierten Nachrichten gelöscht wurden, ist nicht sicher. "
                                        "Bitte melden Sie sich erneut an und prüfen Sie die Liste.")
                             .arg(server));
        } else if (WatchdogRunning() || !pendingLine_.isEmpty()) {
            AbortSession(QStringLiteral("Der POP3-Server %1 hat die Verbindung unerwartet beendet.").arg(server));
        } else if (sessionStep_ == 1003 && sessionIdle_) {
            // Servers log idle clients out; a deletion run on this connection
            // could no longer work.
            AbortSession(QStringLiteral("Der POP3-Server %1 hat die Verbindung beendet. Es wurde nichts gelöscht. "
                                        "Bitte melden Sie sich erneut an.")
                             .arg(server));
        }
        return;
    case Transport::Failure::TlsFailed:
        if (sessionStep_ == 1000 || sessionStep_ == TlsHandshakeStep) {
            AbortSession(QStringLiteral("Die verschlüsselte Verbindung zum POP3-Server %1 kam nicht zustande (%2). "
                                        "Postfachname und Passwort wurden nicht gesendet.")
                             .arg(server, detail));
        } else {
            AbortSession(QStringLiteral("Die verschlüsselte Verbindung zum POP3-Server %1 ist gestört (%2).")
                             .arg(server, detail));
        }
        return;
    case Transport::Failure::Other:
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
    IncrementValue(waitSeconds_);
    view_.ShowWaitProgress(waitSeconds_);
    if (waitSeconds_ > TimeoutSeconds - 1) {
        StopWatchdog();
        AbortSession(QStringLiteral("Keine Antwort seit ") + Decimal(TimeoutSeconds)
                     + QStringLiteral(" sec. Die Verbindung wird daher abgebrochen."));
    }
}
