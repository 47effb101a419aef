#pragma once

#include "messages/AccountRows.h"
#include "session/LogonJob.h"
#include "session/Pop3Connection.h"
#include "session/Pop3Job.h"
#include "session/SessionAccount.h"
#include "session/SessionFailure.h"
#include "session/SessionPhase.h"
#include "session/Transport.h"
#include "session/UidlMatching.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class ServerTrust;
class MessageTable;
class SessionView;
struct MessageRequest;

// The POP3 session of one account. It chains jobs on one connection
// (Pop3Connection): the logon (LogonJob with its authentication step), the
// listing (ListingJob), and the deletion (DeletionJob) with QUIT, after which
// the mailbox is read anew. Every row keeps its message's number, unique id
// and size.
//
// When the server ends the connection after the listing, rows and marks stay
// (phase Disconnected). A deletion then logs on anew, finds the marked
// messages by unique id and size (MatchingJob) and deletes only those found
// beyond doubt: numbers of the first session may name other messages by now.
//
// A run is a chain of jobs declared when it starts (RunChain): each made once
// the one before completed, the first failure ending the run. The end of a
// run is reported once, from the event loop, after every state change it
// made: RunEnded.
//
// Nothing modal is opened from inside a socket or timer handler: the session
// finishes its state change, then reports to the view from the event loop.
class Pop3Session : public QObject, private SessionContext
{
    Q_OBJECT

public:
    using Phase = SessionPhase;
    static constexpr int TimeoutSeconds = Pop3Connection::TimeoutSeconds;
    static constexpr int MaxCommandsInFlight = Pop3Connection::MaxCommandsInFlight;
    static constexpr qint32 CapaStep = StepCode(CommandKind::Capa);
    static constexpr qint32 TlsHandshakeStep = StepCode(CommandKind::Handshake);

    // `rows`: the table, or one account's rows in it.
    Pop3Session(AccountRows rows, Transport& transport, SessionView& view, QObject* parent = nullptr);
    ~Pop3Session() override;

    // The account the next StartSession logs on to.
    SessionAccount& Account() { return account_; }
    const SessionAccount& Account() const { return account_; }

    qint32 SessionStep() const { return connection_.Step(); }
    qint32 CurrentMsgNo() const { return currentMsgNo_; }
    bool SessionIdle() const { return sessionIdle_; }
    bool WatchdogRunning() const { return connection_.WatchdogRunning(); }
    Phase CurrentPhase() const override { return phase_; }
    bool Pipelining() const { return connection_.Pipelining(); }
    // Commands sent and not yet answered (the awaited greeting is none).
    int CommandsInFlight() const { return connection_.CommandsInFlight(); }

    // Where trusted certificates, servers known to encrypt and the consent to
    // clear text are remembered; without it nothing is, and a server without
    // encryption is asked about every time.
    void SetServerTrust(ServerTrust* trust) { trust_ = trust; }
    // Tests shorten the one-second tick of the watchdog.
    void SetTickInterval(int milliseconds) { connection_.SetTickInterval(milliseconds); }

    // Reads the mailbox of Account(); false, with a message and nothing
    // changed, when the account would change the commands sent.
    bool StartSession();
    // Deletes the marked rows: on the open connection by their numbers, or
    // after a new logon by their unique ids; the mailbox is read anew after.
    // False, and nothing started, when no run can delete them (nothing
    // marked, a run under way, no ids to find them by after a new logon).
    bool DeleteMarkedMessages();
    // The account of the connection, and of the rows it listed: after the
    // connection ended, the account a deletion logs on to anew, whatever the
    // dialog has chosen since.
    const SessionAccount& RowsAccount() const { return sessionAccount_; }
    // A new bearer token for the account of the rows, for a new logon that
    // deletes them (the one before was refused). A token goes only to the
    // mailbox it was issued for: false, and nothing kept, when `issuedFor`
    // is another account than the rows'.
    bool RenewAccessToken(const SessionAccount& issuedFor, const QString& token);
    // Ends the connection without QUIT, as when the program ends: the server
    // then removes nothing. The run under way ends without a report.
    void CloseConnection();
    // Logs and sends a line outside the jobs (checked like every command).
    void SendCommand(const QString& command) { connection_.SendLine(command); }

signals:
    // A run (StartSession, DeleteMarkedMessages) ended: completed once the
    // mailbox is listed (a deletion ends with the mailbox read anew), failed
    // with its failure value, or cancelled at the user's word. Sent once per
    // run, from the event loop, after the view was told (ListingComplete or
    // ShowFailure).
    void RunEnded(const JobOutcome& outcome);

private:
    // A run's jobs in order, each made when the one before has completed,
    // and what follows the last.
    struct Chain {
        std::deque<std::function<std::unique_ptr<Pop3Job>()>> jobs;
        std::function<void()> completed;
        // The run logs on anew to delete the rows of an earlier listing: the
        // rows outlive its failure, since nothing is deleted without QUIT.
        bool afterNewLogon = false;
    };

    // SessionContext
    const SessionAccount& AccountInUse() const override { return sessionAccount_; }
    ServerTrust* Trust() const override { return trust_; }
    AccountRows& Table() override { return rows_; }
    SessionView& View() override { return view_; }
    QStringList TrustedNames() const override;
    void SetPhase(SessionPhase phase) override { phase_ = phase; }
    void SetCurrentMessage(qint32 number) override { currentMsgNo_ = number; }
    void SetStatusText(const QString& text) override;
    void ShowRowCount() override;

    SessionContext& Context() { return *this; }
    void RunChain(Chain chain);
    void StartNextJob();
    void JobFinished(const Pop3Job* job, const JobOutcome& outcome);
    std::function<std::unique_ptr<Pop3Job>()> Logon(const QString& runStatus);
    void ReadMailbox();
    void ListingDone();
    void KeepRowsWithoutConnection();
    bool DeleteAfterNewLogon();
    void NewLogonDeletionDone();
    // Ends the run: through its job while that still runs, so that the job
    // ends once, or at once.
    void StopRun(const JobOutcome& outcome);
    void EndRun(const JobOutcome& outcome);
    void EndQuietly();
    void ReportEnd(const JobOutcome& outcome);

    void OnTransportFailed(Transport::Failure failure, const QString& detail);
    void OnEncrypted(const QString& description);
    void OnCertificateRejected(const QString& reasons, const QByteArray& sha256Hex);
    void TrustCertificate(const QString& server, quint16 port, const QByteArray& sha256Hex, bool trust);
    void Report(const MessageRequest& request);
    void ReportFailure(const SessionFailure& failure);

    AccountRows rows_;
    Transport& transport_;
    SessionView& view_;
    ServerTrust* trust_ = nullptr;
    Pop3Connection connection_;
    Chain chain_;
    std::unique_ptr<Pop3Job> job_;
    std::unique_ptr<Pop3Job> retired_; // the job before, which may still be on the stack

    SessionAccount account_;
    SessionAccount sessionAccount_; // the account of the connection and of the rows listed
    Phase phase_ = Phase::None;
    qint32 currentMsgNo_ = 0;
    bool sessionIdle_ = false;

    ServerCapabilities capabilities_; // of the connection's logon
    UidlReply listedUidl_;            // UIDL of the listing the rows come from
    DeletionMatch match_;             // of the last deletion after a new logon
};
