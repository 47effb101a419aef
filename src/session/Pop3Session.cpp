#include "Pop3Session.h"

#include "session/DeletionJob.h"
#include "session/ListingJob.h"
#include "session/LogonJob.h"
#include "messages/HeaderIdentity.h"
#include "session/MatchingJob.h"
#include "session/ServerTrust.h"
#include "session/SessionMessages.h"
#include "session/SessionView.h"
#include "util/CanonicalHost.h"
#include "util/ProgramInfo.h"
#include "util/WireText.h"

namespace {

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
                             .failed = [this](const SessionFailure& failure) {
                                 StopRun(JobOutcome::Failed(failure));
                             }});
    connect(&transport_, &Transport::Failed, this, &Pop3Session::OnTransportFailed);
    connect(&transport_, &Transport::Encrypted, this, &Pop3Session::OnEncrypted);
    connect(&transport_, &Transport::CertificateRejected, this, &Pop3Session::OnCertificateRejected);
}

Pop3Session::~Pop3Session() = default;

// ---------------------------------------------------------------------------
// Runs: chains of jobs

void Pop3Session::RunChain(Chain chain)
{
    chain_ = std::move(chain);
    StartNextJob();
}

// The job before stays alive until the next one: it may be the caller.
void Pop3Session::StartNextJob()
{
    const auto make = std::move(chain_.jobs.front());
    chain_.jobs.pop_front();
    retired_ = std::move(job_);
    job_ = make();
    const Pop3Job* started = job_.get();
    job_->Start([this, started](const JobOutcome& outcome) { JobFinished(started, outcome); });
}

void Pop3Session::JobFinished(const Pop3Job* job, const JobOutcome& outcome)
{
    if (job != job_.get())
        return;
    if (!outcome.IsCompleted()) {
        EndRun(outcome);
        return;
    }
    if (!chain_.jobs.empty()) {
        StartNextJob();
        return;
    }
    // What follows may start the next run.
    if (const std::function<void()> completed = std::exchange(chain_.completed, {}))
        completed();
}

std::function<std::unique_ptr<Pop3Job>()> Pop3Session::Logon(const QString& runStatus)
{
    return [this, runStatus] { return std::make_unique<LogonJob>(connection_, Context(), capabilities_, runStatus); };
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
    //: The window's caption while an account is read: %1 the program, %2 the server, %3 the mailbox
    view_.SetWindowCaption(tr("%1 - %2 für %3")
                               .arg(ProgramName(), sessionAccount_.ServerName.toUpper(),
                                    sessionAccount_.MailboxName.toUpper()));
    rows_.RemoveAllRows();
    ShowRowCount();
    listedUidl_ = {};
    view_.SetLoginButtonEnabled(false);
    sessionIdle_ = false;
    RunChain({.jobs = {Logon(tr("Das Mailkonto wird eingelesen ...")),
                       [this] {
                           return std::make_unique<ListingJob>(connection_, Context(), capabilities_, listedUidl_);
                       }},
              .completed = [this] { ListingDone(); }});
}

// The listing job said so on the status line and in the log.
void Pop3Session::ListingDone()
{
    connection_.StopWatchdog();
    view_.SetDeleteButtonEnabled(true);
    sessionIdle_ = true;
    ReportEnd(JobOutcome::Completed());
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

bool Pop3Session::DeleteMarkedMessages()
{
    // Only from a complete listing: a second start during a run would put
    // commands of two runs on the wire.
    if (!sessionIdle_ || (phase_ != Phase::Ready && phase_ != Phase::Disconnected))
        return false;
    std::vector<std::pair<qint32, qint32>> marked; // position, message number
    for (int position = 1; position <= rows_.NumberOfRows(); ++position) {
        if (rows_.IsMarked(position))
            marked.push_back({position, rows_.MessageNumber(position)});
    }
    if (marked.empty()) {
        view_.ShowMessage({MessageIcon::Information, MessageButtons::Ok, ProgramName(),
                           tr("Sie haben keine Nachrichten zum Löschen markiert ...")});
        return false;
    }
    if (phase_ == Phase::Disconnected || !transport_.IsConnected())
        return DeleteAfterNewLogon();
    // The run deletes exactly what is marked now, when the user confirmed;
    // marks changed while it runs change nothing on the server.
    DeletionJob::Plan plan = DeletionJob::PlanForRows(marked, rows_.NumberOfRows(), connection_.Pipelining());
    view_.SetDeleteButtonEnabled(false);
    sessionIdle_ = false;
    RunChain({.jobs = {[this, plan = std::move(plan)] {
                  return std::make_unique<DeletionJob>(connection_, Context(), plan);
              }},
              .completed = [this] { ReadMailbox(); }});
    return true;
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
bool Pop3Session::DeleteAfterNewLogon()
{
    bool anyId = false;
    for (int position = 1; position <= rows_.NumberOfRows() && !anyId; ++position)
        anyId = !rows_.Identity(position).uniqueId.isEmpty();
    if (!anyId) {
        view_.ShowFailure({.kind = SessionFailure::Kind::NoIdsForNewLogon, .server = sessionAccount_.ServerName});
        return false;
    }
    std::vector<MarkedMessage> marked;
    for (int position = 1; position <= rows_.NumberOfRows(); ++position) {
        if (rows_.IsMarked(position))
            marked.push_back({position, rows_.Identity(position), HeaderIdentityKey(rows_.StoredText(position))});
    }
    view_.SetDeleteButtonEnabled(false);
    view_.SetLoginButtonEnabled(false);
    sessionIdle_ = false;
    RunChain({.jobs = {Logon(tr("Neue Anmeldung zum Löschen der markierten Mails ...")),
                       [this, marked] {
                           return std::make_unique<MatchingJob>(connection_, Context(), marked, listedUidl_, match_);
                       },
                       [this] {
                           return std::make_unique<DeletionJob>(
                               connection_, Context(), DeletionJob::PlanForMatch(match_, connection_.Pipelining()));
                       }},
              .completed = [this] { NewLogonDeletionDone(); },
              .afterNewLogon = true});
    return true;
}

void Pop3Session::NewLogonDeletionDone()
{
    const QString summary = DescribeDeletionMatch(match_);
    if (!summary.isEmpty())
        Report({MessageIcon::Information, MessageButtons::Ok, ProgramName(), summary});
    ReadMailbox();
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

void Pop3Session::CloseConnection()
{
    if (job_)
        job_->Die();
    connection_.Close();
}

void Pop3Session::StopRun(const JobOutcome& outcome)
{
    if (job_ && !job_->Ended())
        job_->Abort(outcome);
    else
        EndRun(outcome);
}

void Pop3Session::EndRun(const JobOutcome& outcome)
{
    if (!outcome.failure) {
        EndQuietly();
        if (!outcome.status.isEmpty())
            SetStatusText(outcome.status);
        ReportEnd(outcome);
        return;
    }
    using Kind = SessionFailure::Kind;
    const SessionFailure& failure = *outcome.failure;
    SessionFailure named = failure;
    named.server = sessionAccount_.ServerName;
    // QUIT went out after every DELE was answered: whether the server
    // removed them when the connection broke is not known.
    if (phase_ == Phase::Quitting
        && (failure.kind == Kind::NoReply || failure.kind == Kind::ReplyTooSlow
            || failure.kind == Kind::ConnectionDisturbed || failure.kind == Kind::TlsDisturbed))
        named = {.kind = Kind::NoReplyToQuit, .server = sessionAccount_.ServerName};
    EndQuietly();
    ReportEnd(JobOutcome::Failed(named));
}

// Stops the session as every failure does, without the message box.
void Pop3Session::EndQuietly()
{
    connection_.Close();
    // A failed new logon leaves the rows of the earlier listing as they
    // were: nothing was deleted without QUIT, and the user may try again.
    const bool rowsStay = chain_.afterNewLogon;
    chain_.jobs.clear();
    chain_.completed = {};
    phase_ = rowsStay ? Phase::Disconnected : Phase::Ended;
    view_.SetLoginButtonEnabled(true);
    view_.SetDeleteButtonEnabled(rowsStay);
    sessionIdle_ = true;
    SetStatusText(tr("Abbruch wegen Fehler"));
}

// From the event loop, once the handler that ended the run has returned:
// the view may open a box on it.
void Pop3Session::ReportEnd(const JobOutcome& outcome)
{
    QMetaObject::invokeMethod(
        this,
        [this, outcome] {
            if (outcome.failure)
                view_.ShowFailure(*outcome.failure);
            else if (outcome.IsCompleted())
                view_.ListingComplete();
            emit RunEnded(outcome);
        },
        Qt::QueuedConnection);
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
    const auto fail = [this](const SessionFailure& value) { StopRun(JobOutcome::Failed(value)); };
    switch (failure) {
    case Transport::Failure::HostNotFound:
        fail({.kind = Kind::HostNotFound});
        return;
    case Transport::Failure::ConnectionRefused:
        fail({.kind = Kind::ConnectionRefused, .number = sessionAccount_.ServerPort});
        return;
    case Transport::Failure::ClosedByServer:
        if (phase_ == Phase::Deleting) {
            fail({.kind = chain_.afterNewLogon ? Kind::ClosedWhileDeletingAfterNewLogon : Kind::ClosedWhileDeleting});
        } else if (phase_ == Phase::Quitting) {
            fail({.kind = Kind::ClosedAfterQuit});
        } else if (connection_.WatchdogRunning() || connection_.AwaitsReply() || connection_.InReply()
                   || phase_ == Phase::Consent) {
            fail({.kind = Kind::ClosedUnexpectedly});
        } else if (phase_ == Phase::Ready) {
            KeepRowsWithoutConnection();
        }
        return;
    case Transport::Failure::TlsFailed:
        if (phase_ == Phase::Greeting || phase_ == Phase::Handshake)
            fail({.kind = Kind::TlsFailedBeforeLogon, .detail = detail});
        else
            fail({.kind = Kind::TlsDisturbed, .detail = detail});
        return;
    case Transport::Failure::Other:
        if (phase_ == Phase::Ready && !connection_.AwaitsReply()) {
            KeepRowsWithoutConnection(); // the network dropped while the user works on the table
            return;
        }
        fail({.kind = Kind::ConnectionDisturbed, .detail = detail});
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
    StopRun(JobOutcome::Cancelled());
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
