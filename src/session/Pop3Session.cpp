#include "Pop3Session.h"

#include "session/DeletionJob.h"
#include "util/TrimBlanks.h"
#include "session/ListingJob.h"
#include "session/LogonJob.h"
#include "messages/HeaderIdentity.h"
#include "session/MatchingJob.h"
#include "session/ServerTrust.h"
#include "session/SessionMessages.h"
#include "session/SessionView.h"
#include "util/CanonicalHost.h"
#include "util/ProgramInfo.h"
#include "util/ReadDecimal.h"
#include "util/WireText.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

// CR or LF would end a command early, NUL cuts it short at many servers.
bool BreaksCommandLine(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0));
}

bool SameMailbox(const SessionAccount& a, const SessionAccount& b)
{
    return a.Logon == b.Logon && CanonicalHost(a.ServerName) == CanonicalHost(b.ServerName)
        && a.ServerPort == b.ServerPort && a.MailboxName == b.MailboxName;
}

} // namespace

Pop3Session::Pop3Session(AccountRows rows, Transport& transport, SessionView& view, QObject* parent)
    : QObject(parent)
    , rows_(rows)
    , transport_(transport)
    , view_(view)
    , connection_(transport, view)
{
    connection_.SetListener({.replyHandled = [this] {
                                 if (job_)
                                     job_->Refill();
                             },
                             .failed = [this](const SessionFailure& failure) { Abort(failure); }});
    connect(&transport_, &Transport::Failed, this, &Pop3Session::OnTransportFailed);
    connect(&transport_, &Transport::Encrypted, this, &Pop3Session::OnEncrypted);
    connect(&transport_, &Transport::CertificateRejected, this, &Pop3Session::OnCertificateRejected);
}

Pop3Session::~Pop3Session() = default;

// The job before stays alive until the next one: it may be the caller.
void Pop3Session::Run(std::unique_ptr<Pop3Job> job)
{
    retired_ = std::move(job_);
    job_ = std::move(job);
    job_->Start();
}

// ---------------------------------------------------------------------------
// Starting a session

bool Pop3Session::StartSession()
{
    // A line break in either would end the command early and smuggle a second
    // one onto the wire. A refused start changes nothing: the rows of an
    // earlier listing stay with the account they came from, and their
    // deletion logs on to that account.
    if (BreaksCommandLine(account_.MailboxName) || BreaksCommandLine(account_.MailboxPassword)) {
        ReportFailure({.kind = SessionFailure::Kind::LineBreakInAccount, .server = account_.ServerName});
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
    //: The window's caption while an account is read: %1 the program, %2 the server, %3 the mailbox
    view_.SetWindowCaption(tr("%1 - %2 für %3")
                               .arg(ProgramName(), sessionAccount_.ServerName.toUpper(),
                                    sessionAccount_.MailboxName.toUpper()));
    rows_.RemoveAllRows();
    ShowRowCount();
    listedUidl_ = {};
    Connect(tr("Das Mailkonto wird eingelesen ..."), [this](const ServerCapabilities& capabilities) {
        Run(std::make_unique<ListingJob>(connection_, Context(), capabilities, listedUidl_,
                                         [this](qint32 endOfList) { ListingDone(endOfList); }));
    });
}

// Opens a new connection with the session's account and logs on; the table
// is left as it is.
void Pop3Session::Connect(const QString& statusText, std::function<void(const ServerCapabilities&)> loggedOn)
{
    view_.SetLoginButtonEnabled(false);
    sessionIdle_ = false;
    phase_ = Phase::Greeting;
    auto logon = std::make_unique<LogonJob>(connection_, Context(), std::move(loggedOn));
    LogonJob* greeted = logon.get();
    Run(std::move(logon));
    const bool haveServer = !TrimBlanks(sessionAccount_.ServerName).isEmpty();
    const quint16 port = quint16(sessionAccount_.ServerPort);
    SetStatusText(tr("Anmeldung an das Mailkonto läuft ..."));
    connection_.Open(haveServer ? sessionAccount_.ServerName : QString(), port,
                     UsesImplicitTls(sessionAccount_.Security, port),
                     trust_ ? trust_->PinnedCertificate(sessionAccount_.ServerName, port) : QByteArray(),
                     [greeted](const Reply& reply, const QString&) { greeted->HandleGreeting(reply); });
    SetStatusText(statusText);
    connection_.Log(QString(90, QLatin1Char('_')) + CrLf, LogColour::Black);
    connection_.Log(QStringLiteral("--> Connecting to ") + sessionAccount_.ServerName + QStringLiteral(", Port ")
                        + QString::number(sessionAccount_.ServerPort) + CrLf + CrLf,
                    LogColour::Red);
    if (!haveServer)
        Abort({.kind = SessionFailure::Kind::NoServer});
}

void Pop3Session::ListingDone(qint32 endOfList)
{
    phase_ = Phase::Ready;
    connection_.SetStep(StepCode(CommandKind::List));
    currentMsgNo_ = endOfList;
    connection_.LogNote(tr("Ende der Nachrichtenliste erreicht (Trotz ''-ERR'' ist dies KEIN Fehler!)"));
    SetStatusText(tr("Konto komplett eingelesen"));
    connection_.StopWatchdog();
    view_.SetDeleteButtonEnabled(true);
    sessionIdle_ = true;
    // The window may open a box on it: from the event loop, not this handler.
    QMetaObject::invokeMethod(this, [this] { view_.ListingComplete(); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Deletion

bool Pop3Session::RenewAccessToken(const SessionAccount& issuedFor, const QString& token)
{
    if (issuedFor.Logon != LogonMethod::OAuth2 || !SameMailbox(issuedFor, sessionAccount_))
        return false;
    sessionAccount_.AccessToken = token;
    if (SameMailbox(issuedFor, account_))
        account_.AccessToken = token;
    return true;
}

void Pop3Session::DeleteMarkedMessages()
{
    // Only from a complete listing: a second start during a run would put
    // commands of two runs on the wire.
    if (!sessionIdle_ || (phase_ != Phase::Ready && phase_ != Phase::Disconnected))
        return;
    std::vector<std::pair<qint32, qint32>> marked; // position, message number
    for (int position = 1; position <= rows_.NumberOfRows(); ++position) {
        if (rows_.IsMarked(position))
            marked.push_back({position, ReadDecimalInt32(rows_.RowText(position)).value_or(0)});
    }
    if (marked.empty()) {
        view_.ShowMessage({MessageIcon::Information, MessageButtons::Ok, ProgramName(),
                           tr("Sie haben keine Nachrichten zum Löschen markiert ...")});
        return;
    }
    if (phase_ == Phase::Disconnected || !transport_.IsConnected()) {
        DeleteAfterNewLogon();
        return;
    }
    // The run deletes exactly what is marked now, when the user confirmed;
    // marks changed while it runs change nothing on the server.
    DeletionJob::Plan plan = DeletionJob::PlanForRows(marked, rows_.NumberOfRows(), connection_.Pipelining());
    view_.SetDeleteButtonEnabled(false);
    sessionIdle_ = false;
    SetStatusText(tr("Die markierten Mails werden gelöscht ..."));
    currentMsgNo_ = 0;
    Run(std::make_unique<DeletionJob>(connection_, Context(), std::move(plan), [this] { DeletionDone(); }));
}

void Pop3Session::DeletionDone()
{
    if (purpose_ == Purpose::DeletionAfterNewLogon) {
        const QString summary = DescribeDeletionMatch(match_);
        if (!summary.isEmpty())
            Report({MessageIcon::Information, MessageButtons::Ok, ProgramName(), summary});
    }
    ReadMailbox();
}

// The connection ended after a complete listing: its rows and marks stay,
// and a deletion will log on anew. Servers end idle connections as they may.
void Pop3Session::KeepRowsWithoutConnection()
{
    connection_.Close();
    phase_ = Phase::Disconnected;
    sessionIdle_ = true;
    view_.SetLoginButtonEnabled(true);
    view_.SetDeleteButtonEnabled(true);
    SetStatusText(tr("Die Verbindung zum Server wurde beendet. Zum Löschen meldet sich Mailvane neu an."));
    connection_.LogNote(tr("Verbindung beendet; Liste und Markierungen bleiben"));
}

// Message numbers of the ended session may name other messages by now; the
// marked rows are found again by unique id and size after a new logon.
void Pop3Session::DeleteAfterNewLogon()
{
    bool anyId = false;
    for (int position = 1; position <= rows_.NumberOfRows() && !anyId; ++position)
        anyId = !rows_.Identity(position).uniqueId.isEmpty();
    if (!anyId) {
        view_.ShowFailure({.kind = SessionFailure::Kind::NoIdsForNewLogon, .server = sessionAccount_.ServerName});
        return;
    }
    std::vector<MarkedMessage> marked;
    for (int position = 1; position <= rows_.NumberOfRows(); ++position) {
        if (rows_.IsMarked(position))
            marked.push_back({position, rows_.Identity(position), HeaderIdentityKey(rows_.StoredText(position))});
    }
    purpose_ = Purpose::DeletionAfterNewLogon;
    view_.SetDeleteButtonEnabled(false);
    Connect(tr("Neue Anmeldung zum Löschen der markierten Mails ..."),
            [this, marked](const ServerCapabilities&) {
                Run(std::make_unique<MatchingJob>(connection_, Context(), marked, listedUidl_,
                                                  [this](const DeletionMatch& match, DeletionJob::Plan plan) {
                                                      match_ = match;
                                                      SetStatusText(tr("Die markierten Mails werden "
                                                                       "gelöscht ..."));
                                                      currentMsgNo_ = 0;
                                                      Run(std::make_unique<DeletionJob>(
                                                          connection_, Context(), std::move(plan),
                                                          [this] { DeletionDone(); }));
                                                  }));
            });
}

// ---------------------------------------------------------------------------
// Status line, failures

void Pop3Session::SetStatusText(const QString& text)
{
    view_.ShowStatusText(QStringLiteral(" ") + text);
}

void Pop3Session::ShowRowCount()
{
    //: The list's caption; %1 the number of rows
    view_.SetListCaption(tr("Nachrichtenübersicht (%1)").arg(rows_.AllRows()));
}

void Pop3Session::Abort(const SessionFailure& failure)
{
    using Kind = SessionFailure::Kind;
    SessionFailure named = failure;
    named.server = sessionAccount_.ServerName;
    // QUIT went out after every DELE was answered: whether the server
    // removed them when the connection broke is not known.
    if (phase_ == Phase::Quitting
        && (failure.kind == Kind::NoReply || failure.kind == Kind::ReplyTooSlow
            || failure.kind == Kind::ConnectionDisturbed || failure.kind == Kind::TlsDisturbed))
        named = {.kind = Kind::NoReplyToQuit, .server = sessionAccount_.ServerName};
    EndQuietly();
    ReportFailure(named);
}

// Stops the session as every failure does, without the message box.
void Pop3Session::EndQuietly()
{
    connection_.Close();
    // A failed new logon leaves the rows of the earlier listing as they
    // were: nothing was deleted without QUIT, and the user may try again.
    const bool rowsStay = purpose_ == Purpose::DeletionAfterNewLogon;
    phase_ = rowsStay ? Phase::Disconnected : Phase::Ended;
    view_.SetLoginButtonEnabled(true);
    view_.SetDeleteButtonEnabled(rowsStay);
    sessionIdle_ = true;
    SetStatusText(tr("Abbruch wegen Fehler"));
}

// A message box runs an event loop of its own; opened inside a socket or
// timer handler it would let the next arrival run the engine half-way
// through. It is opened from the event loop once the handler has returned.
void Pop3Session::Report(const MessageRequest& request)
{
    QMetaObject::invokeMethod(
        this, [this, request] { view_.InTurn([this, request] { view_.ShowMessage(request); }); },
        Qt::QueuedConnection);
}

void Pop3Session::ReportFailure(const SessionFailure& failure)
{
    QMetaObject::invokeMethod(this, [this, failure] { view_.ShowFailure(failure); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Transport events

void Pop3Session::OnTransportFailed(Transport::Failure failure, const QString& detail)
{
    using Kind = SessionFailure::Kind;
    switch (failure) {
    case Transport::Failure::HostNotFound:
        Abort({.kind = Kind::HostNotFound});
        return;
    case Transport::Failure::ConnectionRefused:
        Abort({.kind = Kind::ConnectionRefused, .number = sessionAccount_.ServerPort});
        return;
    case Transport::Failure::ClosedByServer:
        if (phase_ == Phase::Deleting) {
            Abort({.kind = purpose_ == Purpose::DeletionAfterNewLogon ? Kind::ClosedWhileDeletingAfterNewLogon
                                                                      : Kind::ClosedWhileDeleting});
        } else if (phase_ == Phase::Quitting) {
            Abort({.kind = Kind::ClosedAfterQuit});
        } else if (connection_.WatchdogRunning() || connection_.AwaitsReply() || connection_.InReply()
                   || phase_ == Phase::Consent) {
            Abort({.kind = Kind::ClosedUnexpectedly});
        } else if (phase_ == Phase::Ready) {
            KeepRowsWithoutConnection();
        }
        return;
    case Transport::Failure::TlsFailed:
        if (phase_ == Phase::Greeting || phase_ == Phase::Handshake)
            Abort({.kind = Kind::TlsFailedBeforeLogon, .detail = detail});
        else
            Abort({.kind = Kind::TlsDisturbed, .detail = detail});
        return;
    case Transport::Failure::Other:
        if (phase_ == Phase::Ready && !connection_.AwaitsReply()) {
            KeepRowsWithoutConnection(); // the network dropped while the user works on the table
            return;
        }
        Abort({.kind = Kind::ConnectionDisturbed, .detail = detail});
        return;
    }
}

void Pop3Session::OnEncrypted(const QString& description)
{
    //: %1 the protocol and cipher
    connection_.LogNote(tr("Verbindung ist verschlüsselt (%1)").arg(description));
    if (job_)
        job_->Encrypted();
}

// A server is remembered under the name the account gives and under the
// address this connection reached.
QStringList Pop3Session::TrustedNames() const
{
    QStringList names {sessionAccount_.ServerName};
    const QHostAddress peer = transport_.PeerAddress();
    if (!peer.isNull())
        names.append(peer.toString());
    return names;
}

void Pop3Session::OnCertificateRejected(const QString& reasons, const QByteArray& sha256Hex)
{
    EndQuietly();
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
    const MessageRequest request {MessageIcon::Question, MessageButtons::YesNo, ProgramName(),
                                  CertificateQuestion(server, port, reasons, trusted, sha256Hex), MessageAnswer::No};
    QMetaObject::invokeMethod(
        this,
        [this, request, server, port, sha256Hex] {
            view_.InTurn([this, request, server, port, sha256Hex] {
                TrustCertificate(server, port, sha256Hex, view_.ShowMessage(request) == MessageAnswer::Yes);
            });
        },
        Qt::QueuedConnection);
}

void Pop3Session::TrustCertificate(const QString& server, quint16 port, const QByteArray& sha256Hex, bool trust)
{
    if (trust && trust_ && !trust_->PinCertificate(server, port, sha256Hex))
        ReportFailure({.kind = SessionFailure::Kind::TrustNotStored, .server = server});
}
