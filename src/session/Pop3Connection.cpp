#include "Pop3Connection.h"

#include "session/ReplyText.h"
#include "session/SessionView.h"

namespace {

// The command's name for a message: never its argument, which may be the
// password.
QString CommandName(const QByteArray& line)
{
    qsizetype end = 0;
    while (end < line.size() && end < 8 && !QByteArrayView(" \r\n").contains(line.at(end)) && line.at(end) != '\0')
        ++end;
    return PrintableText(QString::fromUtf8(line.left(end)));
}

// The command as messages name it: its text without line end, the password never.
QString CommandText(const Command& command)
{
    return StripCrLf(QString::fromUtf8(LoggedCommand(command.line, command.hiddenFrom)));
}

} // namespace

Pop3Connection::Pop3Connection(Transport& transport, SessionView& view, QObject* parent)
    : QObject(parent)
    , transport_(transport)
    , view_(view)
    , topNote_(tr("Kopf und etwas Text der Nachricht %1 eingelesen"))
{
    tick_.setInterval(1000);
    connect(&tick_, &QTimer::timeout, this, &Pop3Connection::OnTick);
    connect(&transport_, &Transport::DataArrived, this, &Pop3Connection::OnDataArrived);
}

Pop3Connection::Batch::Batch(Pop3Connection& connection)
    : connection_(connection)
{
    ++connection_.batchDepth_;
}

Pop3Connection::Batch::~Batch()
{
    if (--connection_.batchDepth_ == 0)
        connection_.Flush();
}

void Pop3Connection::Open(const QString& host, quint16 port, bool implicitTls, const QByteArray& pinnedCertificate,
                          Command::Handler greeted)
{
    Close();
    open_ = true;
    StartWatchdog();
    step_ = StepCode(CommandKind::Greeting);
    Expect({.kind = CommandKind::Greeting, .done = std::move(greeted)});
    if (!host.isEmpty()) {
        transport_.SetPinnedCertificate(pinnedCertificate);
        transport_.ConnectToHost(host, port, implicitTls);
    }
}

void Pop3Connection::Close()
{
    StopWatchdog();
    tick_.stop();
    transport_.Close();
    ++generation_;
    open_ = false;
    handshaking_ = false;
    pipelining_ = false;
    reader_.Reset();
    pieceDecoder_.Reset();
    inFlight_.clear();
    outgoing_.clear();
    replySeconds_ = 0;
}

void Pop3Connection::Fail(SessionFailure::Kind kind, qint64 number, const QString& detail)
{
    Close();
    if (listener_.failed)
        listener_.failed({.kind = kind, .number = number, .detail = detail});
}

// ---------------------------------------------------------------------------
// Sending

bool Pop3Connection::Issue(Command command)
{
    // Whatever the caller checked: a line break or NUL inside the line
    // would put a second command of someone else's on the wire.
    if (!IsOneCommandLine(command.line)) {
        Fail(SessionFailure::Kind::BrokenCommand, 0, CommandName(LoggedCommand(command.line, command.hiddenFrom)));
        return false;
    }
    // The count of seconds runs from the last arrival while anything is in
    // flight; a command sent into an empty queue starts it afresh.
    const bool first = inFlight_.empty();
    if (first) {
        step_ = command.Step();
        replySeconds_ = 0;
    }
    LogCommand(command.Step(), LoggedCommand(command.line, command.hiddenFrom));
    if (first)
        StartWatchdog();
    outgoing_ += command.line;
    Expect(std::move(command));
    if (batchDepth_ == 0)
        Flush();
    return true;
}

void Pop3Connection::SendLine(const QString& text)
{
    const QByteArray line = EncodeWireText(text);
    if (!IsOneCommandLine(line)) {
        Fail(SessionFailure::Kind::BrokenCommand, 0, CommandName(LoggedCommand(line)));
        return;
    }
    LogCommand(step_, LoggedCommand(line));
    StartWatchdog();
    outgoing_ += line;
    if (batchDepth_ == 0)
        Flush();
}

void Pop3Connection::Expect(Command command)
{
    reader_.Expect(command.shape, command.maxReplyBytes);
    inFlight_.push_back(std::move(command));
}

void Pop3Connection::LogCommand(qint32 step, const QByteArray& shown)
{
    const QByteArray line = "--> SEND(" + QByteArray::number(step) + "): " + shown;
    if (IsValidUtf8(line.constData(), line.size()))
        view_.AppendLogUtf8(line, LogColour::Red);
    else
        Log(QString::fromUtf8(line), LogColour::Red);
}

void Pop3Connection::Flush()
{
    if (outgoing_.isEmpty())
        return;
    transport_.Send(outgoing_);
    outgoing_.clear();
}

int Pop3Connection::CommandsInFlight() const
{
    // The greeting is awaited only before anything else, so only at the head.
    const bool greeting = !inFlight_.empty() && inFlight_.front().kind == CommandKind::Greeting;
    return int(inFlight_.size()) - (greeting ? 1 : 0);
}

void Pop3Connection::StartHandshake()
{
    handshaking_ = true;
    step_ = StepCode(CommandKind::Handshake);
    reader_.Reset();
    pieceDecoder_.Reset();
    StartWatchdog(); // the handshake is watched like any reply
    transport_.StartEncryption();
}

void Pop3Connection::EndHandshake()
{
    handshaking_ = false;
    StopWatchdog();
}

// ---------------------------------------------------------------------------
// Arrival of data

void Pop3Connection::OnDataArrived(const QByteArray& bytes)
{
    if (handshaking_) {
        // Nothing may arrive in the clear between STLS and the handshake:
        // it would be an attacker's text standing in for the server's.
        Fail(SessionFailure::Kind::InjectedText);
        return;
    }
    if (!open_) {
        LogReceived(bytes);
        return;
    }
    if (inFlight_.empty()) {
        // Nothing was asked: whatever this is, it answers no command of ours.
        LogReceived(bytes);
        Fail(SessionFailure::Kind::UnsolicitedText);
        return;
    }
    Batch batch(*this);
    const quint64 generation = generation_;
    const ReplyReader::Result result = reader_.Feed(bytes);
    for (const ReplyPiece& piece : result.pieces) {
        HandleServerReply(piece);
        if (generation != generation_)
            return; // the connection ended, or a new one began after QUIT
    }
    if (result.fault != ReplyReader::Fault::None) {
        HandleReaderFault(result.fault);
        return;
    }
    if (reader_.HasUnreadBytes()) {
        LogReceived(reader_.UnreadBytes());
        Fail(SessionFailure::Kind::SurplusReplies);
        return;
    }
    if (!inFlight_.empty() || handshaking_)
        StartWatchdog(); // the server is alive: count from this arrival
    else
        StopWatchdog();
}

void Pop3Connection::HandleServerReply(const ReplyPiece& piece)
{
    Command& head = inFlight_.front();
    const bool whole = piece.complete && piece.bytes.size() == piece.reply.text.size();
    QString text; // the whole reply, once complete, where the handler reads it
    if (piece.complete && head.handlerReadsText)
        text = DecodeWireText(piece.reply.text);
    if (head.logsPieces) {
        if (whole)
            LogReceived(piece.reply.text);
        else
            Log(QStringLiteral("<-- RECEIVED: ") + pieceDecoder_.Decode(piece.bytes), LogColour::Blue);
        const bool positive = !piece.complete || piece.reply.ok;
        if (positive)
            LogNoteUtf8(topNote_.Text(head.message));
    } else if (piece.complete) {
        LogReceived(piece.reply.text);
    }
    if (!piece.complete)
        return;

    // The reader ends a status line at a bare LF too; the handlers read the
    // lines of a list split at CR LF, so they get the status line with one.
    const QByteArray& status = piece.reply.status;
    if (!status.endsWith("\r\n") && head.handlerReadsText)
        text = DecodeWireText(status.chopped(1) + "\r\n") + DecodeWireText(piece.reply.text.mid(status.size()));

    Command command = std::move(head);
    inFlight_.pop_front();
    replySeconds_ = 0;
    if (!inFlight_.empty())
        step_ = inFlight_.front().Step();
    const quint64 generation = generation_;
    command.done(piece.reply, text);
    if (generation == generation_ && listener_.replyHandled)
        listener_.replyHandled();
}

void Pop3Connection::HandleReaderFault(ReplyReader::Fault fault)
{
    const Command& head = inFlight_.front();
    if (fault == ReplyReader::Fault::LineTooLong)
        Fail(SessionFailure::Kind::LineTooLong);
    else if (head.kind == CommandKind::Top)
        Fail(SessionFailure::Kind::TopTooLong, head.message);
    else
        Fail(SessionFailure::Kind::ReplyTooLong, 0, CommandText(head));
}

// ---------------------------------------------------------------------------
// Log

void Pop3Connection::Log(const QString& text, LogColour colour)
{
    view_.AppendLogText(text, colour);
}

// What the server sent, as the log shows it: each line UTF-8 when valid,
// else Windows-1252, given to the log as UTF-8.
void Pop3Connection::LogReceived(const QByteArray& bytes)
{
    static const QByteArray Prefix = QByteArrayLiteral("<-- RECEIVED: ");
    view_.AppendLogUtf8(Prefix + WireTextAsUtf8(bytes), LogColour::Blue);
}

void Pop3Connection::LogNote(const QString& note)
{
    LogNoteUtf8(note.toUtf8());
}

void Pop3Connection::LogNoteUtf8(QByteArrayView note)
{
    QByteArray line;
    line.reserve(note.size() + 13);
    line.append("     [ ").append(note).append(" ]\r\n\r\n");
    view_.AppendLogUtf8(line, LogColour::Black);
}

// ---------------------------------------------------------------------------
// Watchdog

// The tick timer is not restarted for every command: starting and stopping a
// timer twice per message costs more than the rest of the bookkeeping. A new
// waiting period therefore begins at 0 within the current second's phase, and
// a silent server is given up on between 119 and 120 seconds.
void Pop3Connection::StartWatchdog()
{
    waitSeconds_ = 0;
    watchdogOn_ = true;
    if (!tick_.isActive())
        tick_.start();
    view_.ShowWaitProgress(0);
}

void Pop3Connection::StopWatchdog()
{
    watchdogOn_ = false;
    view_.ShowWaitProgress(0);
}

void Pop3Connection::OnTick()
{
    if (!watchdogOn_) {
        tick_.stop(); // idle: no ticks until the next command
        return;
    }
    ++waitSeconds_;
    ++replySeconds_;
    view_.ShowWaitProgress(waitSeconds_);
    if (waitSeconds_ > TimeoutSeconds - 1) {
        Fail(SessionFailure::Kind::NoReply, TimeoutSeconds);
        return;
    }
    // A server that sends a byte now and then keeps the count above at zero;
    // a reply as a whole still has to end.
    if (replySeconds_ >= ReplyLimitSeconds && !inFlight_.empty()) {
        const Command& head = inFlight_.front();
        Fail(SessionFailure::Kind::ReplyTooSlow, ReplyLimitSeconds,
             head.kind == CommandKind::Greeting ? QString() : CommandText(head));
    }
}
