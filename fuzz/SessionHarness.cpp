#include "SessionHarness.h"

#include "FuzzCheck.h"
#include "util/ReadNumber.h"

#include <QCoreApplication>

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
}

void HarnessTransport::RunConfirmed()
{
    confirmed_.clear();
    deletesSent_ = 0;
    view->deletedNotes = 0;
    for (int position = 1; position <= table->NumberOfRows(); ++position) {
        if (table->IsMarked(position))
            confirmed_.append(RoundToInt32(ReadNumber(table->RowText(position))).value_or(0));
    }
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
        if (line.startsWith("DELE ")) {
            FUZZ_CHECK(phase == Pop3Session::Phase::Deleting, "DELE outside a deletion run");
            const auto number = RoundToInt32(ReadNumber(QString::fromUtf8(line.mid(5))));
            FUZZ_CHECK(number && confirmed_.removeOne(*number), "DELE for a message not marked when confirmed");
            ++deletesSent_;
        }
        if (line.startsWith("QUIT")) {
            FUZZ_CHECK(phase == Pop3Session::Phase::Quitting, "QUIT outside a deletion run");
            FUZZ_CHECK(confirmed_.isEmpty(), "QUIT before every marked message had its DELE");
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
    emit DataArrived(bytes);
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
            if (session.SessionIdle() && session.CurrentPhase() == Pop3Session::Phase::Ready)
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
