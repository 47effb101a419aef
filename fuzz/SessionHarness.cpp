#include "SessionHarness.h"

#include "FuzzCheck.h"
#include "util/ReadNumber.h"

#include <QCoreApplication>

#include <limits>
#include <optional>

namespace {

const QString Password = QStringLiteral("S3cret-Pass");

enum Event : unsigned char {
    MarkAndDelete = 0xF0, // next byte: which rows (position modulo 8) to mark
    HandshakeDone = 0xF1,
    ConnectionDropped = 0xF2,
    CertificateRefused = 0xF3,
    Silence = 0xF4, // the watchdog runs out
    NewSession = 0xF5,
};

} // namespace

void HarnessTransport::ConnectToHost(const QString& host, quint16 port, bool encrypted)
{
    FUZZ_CHECK(!host.isEmpty() && port > 0, "connect without server");
    connected_ = true;
    encrypted_ = false;
    handshakeStarted_ = encrypted;
    ForgetReplies();
    awaited_.push_back({QByteArray(), false});
}

void HarnessTransport::RunConfirmed()
{
    confirmed_.clear();
    confirmedIdentities_.clear();
    // Without the connection the engine logs on anew and must find the
    // marked messages by id and size.
    newLogonRun_ = session->CurrentPhase() == Pop3Session::Phase::Disconnected || !connected_;
    deletesSent_ = 0;
    view->deletedNotes = 0;
    for (int position = 1; position <= table->NumberOfRows(); ++position) {
        if (table->IsMarked(position)) {
            confirmed_.append(RoundToInt32(ReadNumber(table->RowText(position))).value_or(0));
            confirmedIdentities_.append(table->Identity(position));
        }
    }
}

void HarnessTransport::ForgetReplies()
{
    awaited_.clear();
    received_.clear();
}

void HarnessTransport::NoteCommand(const QByteArray& line)
{
    const QByteArray command = line.trimmed().toUpper();
    const bool multiLine = command == "CAPA" || command == "UIDL" || command == "LIST" || command.startsWith("TOP ");
    awaited_.push_back({command, multiLine});
}

namespace {

// A message number or size: decimal digits only.
std::optional<qint64> Decimal(const QByteArray& text)
{
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return text.toLongLong();
}

} // namespace

void HarnessTransport::FrameReplies()
{
    while (!awaited_.empty()) {
        const Awaited& head = awaited_.front();
        const qsizetype lineEnd = received_.indexOf("\r\n");
        if (lineEnd < 0)
            return;
        qsizetype end = lineEnd + 2;
        if (head.multiLine && received_.startsWith("+OK")) {
            if (received_.mid(lineEnd).startsWith("\r\n.\r\n"))
                end = lineEnd + 5;
            else if (const qsizetype dot = received_.indexOf("\r\n.\r\n", lineEnd); dot >= 0)
                end = dot + 5;
            else
                return;
        }
        const QByteArray reply = received_.left(end);
        received_.remove(0, end);
        if ((head.command == "UIDL" || head.command == "LIST") && reply.startsWith("+OK")) {
            auto& map = head.command == "UIDL" ? currentIds_ : currentSizes_;
            map.clear();
            const QList<QByteArray> lines = reply.split('\n');
            for (qsizetype i = 1; i < lines.size(); ++i) {
                QByteArray line = lines.at(i);
                if (!line.endsWith('\r'))
                    continue;
                line.chop(1);
                const qsizetype blank = line.indexOf(' ');
                const auto number = Decimal(line.left(blank));
                if (blank > 0 && number && *number <= std::numeric_limits<qint32>::max())
                    map[qint32(*number)].append(line.mid(blank + 1));
            }
        }
        awaited_.pop_front();
    }
}

// The DELE of a new logon names a message that the server lists once, with
// the id and size of a row marked when the run was confirmed, and whose id
// no other message has.
bool HarnessTransport::DeleteMatchesMarkedRow(qint32 number) const
{
    const QList<QByteArray> ids = currentIds_.value(number);
    const QList<QByteArray> sizes = currentSizes_.value(number);
    if (ids.size() != 1 || sizes.size() != 1 || ids.first().isEmpty())
        return false;
    int holders = 0;
    for (auto it = currentIds_.cbegin(); it != currentIds_.cend(); ++it)
        holders += int(it.value().count(ids.first()));
    const auto size = Decimal(sizes.first());
    return holders == 1 && size
        && confirmedIdentities_.contains(MessageIdentity {ids.first(), *size});
}

void HarnessTransport::Send(const QByteArray& bytes)
{
    FUZZ_CHECK(connected_, "command on a closed connection");
    FUZZ_CHECK(bytes.endsWith("\r\n"), "a command without its line end");
    const int inFlight = session->CommandsInFlight();
    FUZZ_CHECK(inFlight <= (session->Pipelining() ? Pop3Session::MaxCommandsInFlight : 1),
               "more commands outstanding than allowed");

    const ConnectionSecurity security = session->Account().Security;
    const Pop3Session::Phase phase = session->CurrentPhase();
    for (const QByteArray& line : bytes.chopped(2).split('\n')) {
        FUZZ_CHECK(!line.contains('\r') || line.endsWith('\r'), "a line break inside a command");
        if (line.startsWith("USER ") || line.startsWith("PASS ")) {
            const bool mustEncrypt = security == ConnectionSecurity::StartTls || security == ConnectionSecurity::Implicit;
            FUZZ_CHECK(!mustEncrypt || encrypted_, "account sent before TLS");
        }
        NoteCommand(line);
        if (line.startsWith("DELE ")) {
            FUZZ_CHECK(phase == Pop3Session::Phase::Deleting, "DELE outside a deletion run");
            const auto number = RoundToInt32(ReadNumber(QString::fromUtf8(line.mid(5))));
            if (newLogonRun_) {
                FUZZ_CHECK(number && DeleteMatchesMarkedRow(*number),
                           "DELE after a new logon for a message whose id and size match no marked row");
            } else {
                FUZZ_CHECK(number && confirmed_.removeOne(*number), "DELE for a message not marked when confirmed");
            }
            ++deletesSent_;
        }
        if (line.startsWith("QUIT")) {
            FUZZ_CHECK(phase == Pop3Session::Phase::Quitting, "QUIT outside a deletion run");
            FUZZ_CHECK(newLogonRun_ || confirmed_.isEmpty(), "QUIT before every marked message had its DELE");
            FUZZ_CHECK(view->deletedNotes == deletesSent_, "QUIT before every DELE was answered +OK");
            FUZZ_CHECK(inFlight == 1, "QUIT with other commands outstanding");
        }
    }
}

void HarnessTransport::Arrive(const QByteArray& bytes)
{
    if (!connected_)
        return; // nothing reaches a closed socket
    // A TLS socket delivers nothing before its handshake; text that slips in
    // after STLS is let through, since the engine must refuse it.
    if (handshakeStarted_ && !encrypted_ && session->SessionStep() != Pop3Session::TlsHandshakeStep)
        return;
    received_ += bytes;
    FrameReplies();
    emit DataArrived(bytes);
    FrameReplies(); // replies to commands sent while these bytes were handled
}

void HarnessTransport::FinishHandshake()
{
    if (!connected_ || !handshakeStarted_ || encrypted_)
        return;
    encrypted_ = true;
    emit Encrypted(QStringLiteral("TLSv1.3, FUZZ"));
}

void HarnessTransport::Drop()
{
    if (!connected_)
        return;
    connected_ = false;
    emit Failed(Failure::ClosedByServer, QStringLiteral("dropped"));
}

void HarnessTransport::RejectCertificate()
{
    if (!connected_ || !handshakeStarted_ || encrypted_)
        return;
    connected_ = false;
    emit CertificateRejected(QStringLiteral("Das Zertifikat ist selbst signiert."), QByteArray(64, 'a'));
}

void HarnessView::AppendLogText(const QString& text, LogColour colour)
{
    // Commands are logged in red; the password must never be among them.
    // (What the server sends is logged as it came, so the check is on commands.)
    if (colour == LogColour::Red && !password.isEmpty())
        FUZZ_CHECK(!text.contains(password), "password in the log");
    logSize += text.size();
    if (text == QStringLiteral("     [ Nachricht wurde gelöscht ]\r\n\r\n"))
        ++deletedNotes;
}

void RunSessionInput(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    MessageTable table;
    HarnessTransport transport;
    HarnessView view;
    view.password = Password;
    Pop3Session session(table, transport, view);
    transport.session = &session;
    transport.table = &table;
    transport.view = &view;
    session.SetTickInterval(0);
    const auto security = ConnectionSecurity(static_cast<unsigned char>(input.at(0)) % 4);
    session.Account() = {QStringLiteral("pop.example.org"), 110, QStringLiteral("anna"), Password, security};
    session.StartSession();

    qsizetype at = 1;
    int events = 0;
    while (at < input.size()) {
        const auto event = static_cast<unsigned char>(input.at(at++));
        ++events;
        if (event < MarkAndDelete) {
            const QByteArray piece = input.mid(at, event);
            at += piece.size();
            transport.Arrive(piece);
        } else if (event == MarkAndDelete) {
            const auto pattern = at < input.size() ? static_cast<unsigned char>(input.at(at++)) : 0xFF;
            for (int position = 1; position <= table.NumberOfRows(); ++position)
                table.SetMarked(position, (pattern >> (position % 8)) & 1);
            if (session.SessionIdle()
                && (session.CurrentPhase() == Pop3Session::Phase::Ready
                    || session.CurrentPhase() == Pop3Session::Phase::Disconnected))
                transport.RunConfirmed();
            session.DeleteMarkedMessages();
            // Marks changed during the run must change nothing on the server.
            for (int position = 1; position <= table.NumberOfRows(); ++position)
                table.SetMarked(position, !table.IsMarked(position));
        } else if (event == HandshakeDone) {
            transport.FinishHandshake();
        } else if (event == ConnectionDropped) {
            transport.Drop();
        } else if (event == CertificateRefused) {
            transport.RejectCertificate();
        } else if (event == Silence) {
            for (int tick = 0; tick <= Pop3Session::TimeoutSeconds + 1 && session.WatchdogRunning(); ++tick)
                QCoreApplication::processEvents();
        } else if (event == NewSession) {
            session.StartSession();
        }

        // Bounded, whatever the server sends.
        // A row takes at least "n s" CR LF of server text; the log writes a
        // note and a command or two for it.
        FUZZ_CHECK(table.NumberOfRows() <= at / 5, "more rows than replies");
        FUZZ_CHECK(view.logSize <= 20 * at + 600 * events + 1000, "log grows beyond its input");
    }
}
