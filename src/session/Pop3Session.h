#pragma once

#include "session/ConnectionSecurity.h"
#include "session/LogColour.h"
#include "session/ReplyReader.h"
#include "session/Transport.h"
#include "session/UidlMatching.h"
#include "messages/RowBuilder.h"
#include "util/WireText.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

class ServerTrust;
class MessageTable;
class SessionView;
struct MessageRequest;

// The account of the next session: written by the login dialog or the
// command-line start, read by StartSession.
struct SessionAccount {
    QString ServerName;
    qint32 ServerPort = 0;
    QString MailboxName;
    QString MailboxPassword;
    ConnectionSecurity Security = ConnectionSecurity::Automatic;
};

// The POP3 session engine.
//
// Commands go out through a queue of commands in flight; the reply reader
// below frames the replies, and POP3 answers in order, so the head of the
// queue always owns the next reply. Without PIPELINING (RFC 2449) in the
// server's CAPA reply the window is one command: strictly lock-step. With it,
// the listing keeps many LIST n / TOP n 25 pairs in flight and the deletion
// run sends NOOP and all its DELE commands without waiting.
//
// Step codes name the reply being waited for and show in the log with every
// command sent:
//   0 no session yet, 1000 greeting, 1001 USER, 1002 PASS, 1003 LIST n,
//   1004 TOP n 25, 1005 UIDL, 2001 NOOP, 2002 DELE, 2003 QUIT,
//   1010 CAPA, 1011 STLS, 1012 TLS handshake after STLS (no command).
//
// Connection security: unless the account says "Keine", the greeting is
// followed by CAPA; on a plain connection, when the server offers it, by
// STLS, the handshake and CAPA again over TLS (what was said in the clear is
// not trusted), and only then USER. "Automatisch" without STLS logs on in the
// clear only with the user's consent, and never to a server known to encrypt.
//
// Logon and listing: greeting, USER, PASS, UIDL (unless CAPA leaves it out),
// then LIST n / TOP n 25 for n = 1, 2, ... until the first LIST that is not
// positive; the connection then stays open for a deletion run, after which
// the mailbox is read anew. Every row keeps its message's unique id and size.
//
// When the server ends the connection after the listing, rows and marks stay
// (phase Disconnected). A deletion then logs on anew, reads UIDL and LIST,
// and deletes only the marked messages whose id is on the server exactly
// once with the listed size: numbers of the first session may name other
// messages by now.
//
// Nothing modal is opened from inside a socket or timer handler: the engine
// finishes its state change, then reports to the view from the event loop.
class Pop3Session : public QObject
{
    Q_OBJECT

public:
    static constexpr int TimeoutSeconds = 120;
    // However the server trickles, one reply must be whole within this time.
    static constexpr int ReplyLimitSeconds = 300;
    // Bounds against a broken or hostile server.
    static constexpr qsizetype MaxLineLength = ReplyReader::MaxLineLength;
    static constexpr qsizetype MaxTopReplyLength = 4 * 1024 * 1024;
    static constexpr qsizetype MaxCapaReplyLength = 64 * 1024;
    static constexpr qsizetype MaxListReplyLength = 16 * 1024 * 1024;
    // What the rows may take in all. With the bounded protocol log (128 MB)
    // the program stays below 1 GB whatever a server sends; 100,000
    // ordinary messages with 25-line previews take about 330 MB.
    static constexpr qsizetype MaxTableBytes = qsizetype(448) << 20;
    // Commands in flight when pipelining: a few kilobytes of command text for
    // the server to hold, and for the replies a few hundred kilobytes on the
    // way at the usual size of a TOP reply.
    static constexpr int MaxCommandsInFlight = 256;
    static constexpr qint32 CapaStep = 1010;
    static constexpr qint32 StlsStep = 1011;
    static constexpr qint32 TlsHandshakeStep = 1012;
    static constexpr qint32 UidlStep = 1005;

    // Consent: the server offers no encryption and the user is asked whether
    // to log on in the clear; nothing is in flight meanwhile. Matching: after
    // a new logon for a deletion, UIDL and LIST find the marked messages.
    // Disconnected: the connection ended after a complete listing; its rows
    // can still be deleted through a new logon.
    enum class Phase {
        None, Greeting, Capa, Stls, Handshake, Consent, User, Pass, Listing, Ready, Matching, Deleting, Quitting,
        Disconnected, Ended
    };

    Pop3Session(MessageTable& table, Transport& transport, SessionView& view, QObject* parent = nullptr);

    // The account the next StartSession logs on to.
    SessionAccount& Account() { return account_; }
    const SessionAccount& Account() const { return account_; }
    // The account of the connection and of the rows listed: the one a
    // deletion after a new logon logs on to.
    const SessionAccount& SessionAccountInUse() const { return sessionAccount_; }

    qint32 SessionStep() const { return sessionStep_; }
    qint32 CurrentMsgNo() const { return currentMsgNo_; }
    qint32 WaitSeconds() const { return waitSeconds_; }
    bool SessionIdle() const { return sessionIdle_; }
    bool WatchdogRunning() const { return watchdogOn_; }
    Phase CurrentPhase() const { return phase_; }
    bool Pipelining() const { return pipelining_; }
    // Commands sent and not yet answered (the awaited greeting is none).
    int CommandsInFlight() const;

    // Where trusted certificates, servers known to encrypt and the consent to
    // clear text are remembered; without it nothing is, and a server without
    // encryption is asked about every time.
    void SetServerTrust(ServerTrust* trust) { trust_ = trust; }

    // Tests shorten the one-second tick of the watchdog.
    void SetTickInterval(int milliseconds) { tick_.setInterval(milliseconds); }

    // Reads the mailbox of Account(); false, with a message and nothing
    // changed, when the account would change the commands sent.
    bool StartSession();
    // Deletes the marked rows: on the open connection by their numbers, or
    // after a new logon by their unique ids.
    // Logs a command with the current step code, restarts the watchdog and
    // sends it, outside the queue; the engine's own commands go through it.
    void SendCommand(const QString& command);
    void DeleteMarkedMessages();
    // Ends the connection without QUIT, as when the program ends: the server
    // then removes nothing.
    void CloseConnection();

    void AppendToLog(const QString& text, LogColour colour);
    void LogNote(const QString& note);
    void SetStatusText(const QString& text);
    // Ends the session at once; the message box follows from the event loop.
    void AbortSession(const QString& message);

    void StartWatchdog();
    void StopWatchdog();

public slots:
    // The user's answer to the question about a rejected certificate.
    void TrustCertificate(const QString& server, quint16 port, const QByteArray& sha256Hex, bool trust);

private:
    // A command in flight: its line (empty for the greeting, which no command
    // asks for), the shape of its reply, its step code, and what is done with
    // the reply once it is whole.
    struct Command {
        QByteArray line;
        ReplyShape shape = ReplyShape::Line;
        qsizetype maxReplyBytes = MaxLineLength;
        qint32 step = 0;
        qint32 msgNo = 0;        // message number or row position it concerns
        bool logsPieces = false; // pieces are logged as they arrive (TOP)
        std::function<void(const Reply&, const QString&)> done;
    };

    void OnDataArrived(const QByteArray& bytes);
    void OnTransportFailed(Transport::Failure failure, const QString& detail);
    void OnTick();
    void OnEncrypted(const QString& description);
    void OnCertificateRejected(const QString& reasons, const QByteArray& sha256Hex);

    // The queue of commands in flight.
    // False, and the session ended, when the line is not exactly one command.
    bool Issue(Command command);
    void AbortForBrokenCommand(const QByteArray& line);
    void Expect(Command command);
    // Logs a piece of the reply at the head of the queue; once the reply is
    // whole, hands it to its command and refills the window.
    void HandleServerReply(const ReplyPiece& piece);
    void HandleReaderFault(ReplyReader::Fault fault);
    void FillWindow();
    int WindowSize() const;
    void Flush();
    void LogCommand(qint32 step, const QByteArray& line);
    static QString CommandText(const Command& command);
    void AbortForSurplusReplies();

    void ReadMailbox();
    void Connect(const QString& statusText);
    void HandleGreeting(const Reply& reply);
    void SendCapa();
    void HandleCapaReply(const Reply& reply, const QString& text);
    QStringList TrustedNames() const;
    bool KnownToEncrypt() const;
    void RememberEncryption();
    void LogOnInClear(bool offersPipelining);
    void AskForClearText(bool offersPipelining);
    void HandleStlsReply(const Reply& reply);
    void AbortForInjectedText();
    void SendUser();
    void HandleUserReply(const Reply& reply);
    void HandlePassReply(const Reply& reply);

    void StartListing();
    void IssueUidl(std::function<void(const Reply&, const QString&)> done);
    void IssueNextListingCommand();
    void IssueTop(qint32 n);
    void HandleListReply(qint32 n, const Reply& reply, const QString& text);
    void HandleScanListing(const Reply& reply, const QString& text);
    bool AddListedMessage(qint32 n, const QString& numberText, const QString& sizeText, const QString& listing);
    void HandleTopReply(qint32 n, const Reply& reply, const QString& text);
    void StoreTopReply(qint32 n, const QByteArray& reply);
    void EndOfListing();
    QString ListCaption() const;
    bool TableFull();
    void AbortForUnsolicitedText();

    void KeepRowsWithoutConnection();
    void DeleteAfterNewLogon();
    void StartMatching();
    void HandleMatchingList(const Reply& reply, const QString& text);
    void AbortForMissingUidl();

    void IssueNextDeletionCommand();
    void AbortForRepliesOutOfStep(const Reply& reply);
    void HandleDeleReply(qint32 position, qint32 number, const Reply& reply);
    void HandleQuitReply(const Reply& reply);

    void Report(const MessageRequest& request);
    // Stops the session as every failure does, without the message box.
    void EndSessionAfterFailure();
    QString ServerDescription() const;
    static QString ServerText(const Reply& reply);

    MessageTable& table_;
    Transport& transport_;
    SessionView& view_;
    ServerTrust* trust_ = nullptr;
    QTimer tick_;
    ReplyReader reader_;
    WireTextDecoder pieceDecoder_; // pieces of a reply logged as they arrive
    RowBuilder rowBuilder_;

    SessionAccount account_;
    SessionAccount sessionAccount_;
    Phase phase_ = Phase::None;
    qint32 sessionStep_ = 0;
    qint32 currentMsgNo_ = 0;
    qint32 waitSeconds_ = 0;
    qint32 replySeconds_ = 0;
    bool watchdogOn_ = false;
    bool sessionIdle_ = false;
    bool encrypted_ = false;
    bool pipelining_ = false;
    bool capaAnswered_ = false;  // the last CAPA was answered +OK
    bool capaListsUidl_ = false; // and named UIDL
    // Counts connections, so that a handler can tell that its session ended
    // (an abort, or a new session after QUIT) while an arrival was handled.
    quint64 connection_ = 0;

    std::deque<Command> inFlight_;
    QByteArray outgoing_; // commands of one arrival, written together
    int batchDepth_ = 0;

    // Listing: in lock-step the next LIST n and whether TOP n comes first;
    // pipelined the next TOP to send; and the first number that did not
    // exist (0 while unknown).
    qint32 nextListNo_ = 1;
    bool nextIsTop_ = false;
    qint32 nextTop_ = 1;
    qint32 endOfList_ = 0;
    UidlReply listedUidl_; // UIDL of the listing the rows come from

    // What the connection is for: reading the mailbox, or deleting the
    // marked rows of an earlier listing after a new logon.
    enum class Purpose { Listing, DeletionAfterNewLogon };
    Purpose purpose_ = Purpose::Listing;
    std::vector<MarkedMessage> markedForNewLogon_; // fixed when the user confirmed
    UidlReply currentUidl_;                         // UIDL of the new session
    DeletionMatch match_;

    // Deletion run: the commands still to send, fixed when the user confirmed.
    struct Planned {
        enum Kind { Noop, Dele } kind;
        qint32 position;
        qint32 number;
    };
    std::deque<Planned> plan_;
};
