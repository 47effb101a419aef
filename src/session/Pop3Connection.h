#pragma once

#include "log/LogColour.h"
#include "session/NumberedNote.h"
#include "session/Pop3Command.h"
#include "session/ReplyReader.h"
#include "session/SessionFailure.h"
#include "session/Transport.h"
#include "util/WireText.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

class SessionView;

// One connection to the POP3 server: the transport, the reply reader, the
// queue of commands in flight, the watchdog and the protocol log lines.
//
// Commands go out through the queue; POP3 answers in order, so the head of
// the queue owns the next reply. The window is one command (lock-step)
// unless pipelining is switched on. Once a reply is handled, the listener
// is told, so that the job in charge can fill the window again. Faults of
// the connection itself (a reply too long, one that answers nothing, a
// silent server) end it; the listener learns why as a value.
class Pop3Connection : public QObject
{
    Q_OBJECT

public:
    static constexpr int TimeoutSeconds = 120;
    // However the server trickles, one reply must be whole within this time.
    static constexpr int ReplyLimitSeconds = 300;
    // Commands in flight when pipelining: enough that the server still has
    // work while this program waits for the processor on a busy machine (256
    // commands are a few milliseconds of a server's work), and bounded: some
    // 30 KB of command text for the server to read as it goes, and at the
    // usual size of a TOP reply about 4 MB of replies on the way, which the
    // socket buffers hold until they are read.
    static constexpr int MaxCommandsInFlight = 2048;

    struct Listener {
        std::function<void()> replyHandled;
        std::function<void(const SessionFailure& failure)> failed; // the connection is closed already
    };

    Pop3Connection(Transport& transport, SessionView& view, QObject* parent = nullptr);

    void SetListener(Listener listener) { listener_ = std::move(listener); }
    // Tests shorten the one-second tick of the watchdog.
    void SetTickInterval(int milliseconds) { tick_.setInterval(milliseconds); }

    // Forgets everything of an earlier connection, connects (unless `host`
    // is empty) and awaits the greeting.
    void Open(const QString& host, quint16 port, bool implicitTls, const QByteArray& pinnedCertificate,
              Command::Handler greeted);
    // Ends the connection without QUIT: the server then removes nothing.
    void Close();
    // Counts connections, so that a handler can tell that its connection
    // ended (an abort, or a new one after QUIT) while it ran.
    quint64 Generation() const { return generation_; }

    // Sends a command through the queue. False, and the connection closed
    // with a failure, when its line is not exactly one command line.
    bool Issue(Command command);
    // Logs and sends a line outside the queue, checked the same way.
    void SendLine(const QString& line);

    int CommandsInFlight() const;
    bool AwaitsReply() const { return !inFlight_.empty(); }
    bool InReply() const { return reader_.InReply(); }
    bool HasUnreadBytes() const { return reader_.HasUnreadBytes(); }
    void SetPipelining(bool on) { pipelining_ = on; }
    bool Pipelining() const { return pipelining_; }
    int WindowSize() const { return pipelining_ ? MaxCommandsInFlight : 1; }
    // The step code of the reply awaited (or of the state reached).
    qint32 Step() const { return step_; }
    void SetStep(qint32 step) { step_ = step; }

    // After "+OK" to STLS: nothing may arrive until the handshake is done.
    void StartHandshake();
    void EndHandshake();
    bool Handshaking() const { return handshaking_; }

    void StartWatchdog();
    void StopWatchdog();
    bool WatchdogRunning() const { return watchdogOn_; }

    void Log(const QString& text, LogColour colour);
    void LogReceived(const QByteArray& bytes);
    void LogNote(const QString& note);
    void LogNoteUtf8(QByteArrayView note); // valid UTF-8

    // Commands issued while a batch is open are written together when the
    // outermost batch ends (one write for all commands of one arrival).
    class Batch
    {
    public:
        explicit Batch(Pop3Connection& connection);
        ~Batch();

    private:
        Pop3Connection& connection_;
    };

private:
    void OnDataArrived(const QByteArray& bytes);
    void OnTick();
    void Expect(Command command);
    void HandleServerReply(const ReplyPiece& piece);
    void HandleReaderFault(ReplyReader::Fault fault);
    void LogCommand(qint32 step, const QByteArray& shown);
    void Flush();
    void Fail(SessionFailure::Kind kind, qint64 number = 0, const QString& detail = {});

    Transport& transport_;
    SessionView& view_;
    Listener listener_;
    QTimer tick_;
    ReplyReader reader_;
    WireTextDecoder pieceDecoder_; // pieces of a reply logged as they arrive
    NumberedNote topNote_;

    bool open_ = false;
    bool handshaking_ = false;
    bool pipelining_ = false;
    qint32 step_ = 0;
    quint64 generation_ = 0;
    std::deque<Command> inFlight_;
    QByteArray outgoing_; // commands of one arrival, written together
    int batchDepth_ = 0;

    qint32 waitSeconds_ = 0;
    qint32 replySeconds_ = 0;
    bool watchdogOn_ = false;
};
