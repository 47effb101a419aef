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
    allowance_ = 0;
}

void HarnessTransport::Send(const QByteArray& bytes)
{
    FUZZ_CHECK(connected_, "command on a closed connection");
    FUZZ_CHECK(allowance_ > 0, "a second command outstanding");
    --allowance_;
    FUZZ_CHECK(bytes.endsWith("\r\n") && bytes.count('\n') == 1, "one command, one line");

    const qint32 step = session->SessionStep();
    const ConnectionSecurity security = session->Account().Security;
    if (bytes.startsWith("USER ") || bytes.startsWith("PASS ")) {
        const bool mustEncrypt = security == ConnectionSecurity::StartTls || security == ConnectionSecurity::Implicit;
        FUZZ_CHECK(!mustEncrypt || encrypted_, "account sent before TLS");
    }
    if (bytes.startsWith("DELE ")) {
        FUZZ_CHECK(step == 2002, "DELE outside a deletion run");
        const int position = session->CurrentMsgNo();
        FUZZ_CHECK(position >= 1 && position <= table->NumberOfRows(), "DELE for no row");
        FUZZ_CHECK(table->IsMarked(position), "DELE for an unmarked row");
        const auto number = RoundToInt32(ReadNumber(table->RowText(position)));
        FUZZ_CHECK(bytes == "DELE " + QByteArray::number(number.value_or(0)) + "\r\n", "DELE with another number");
    }
    if (bytes.startsWith("QUIT")) {
        FUZZ_CHECK(step == 2003, "QUIT outside a deletion run");
        FUZZ_CHECK(session->CurrentMsgNo() > table->NumberOfRows(), "QUIT before the run's end");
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
    AllowOneCommand();
    emit DataArrived(bytes);
}

void HarnessTransport::FinishHandshake()
{
    if (!connected_ || !handshakeStarted_ || encrypted_)
        return;
    encrypted_ = true;
    AllowOneCommand();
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
            transport.AllowOneCommand();
            session.DeleteMarkedMessages();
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
        FUZZ_CHECK(session.ReplyBuffer().size() <= Pop3Session::MaxTopReplyLength + 256, "reply buffer unbounded");
        FUZZ_CHECK(table.NumberOfRows() <= events, "more rows than replies");
        FUZZ_CHECK(view.logSize <= 2 * at + 600 * events + 1000, "log grows beyond its input");
    }
}
