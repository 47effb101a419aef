#include "SessionHarness.h"

#include "messages/HeaderIdentity.h"
#include "session/SaslResponses.h"
#include "util/WireText.h"

#include "FuzzCheck.h"
#include "util/ReadNumber.h"

#include <QCoreApplication>

#include <array>
#include <optional>

namespace {

const QString Password = QStringLiteral("S3cret-Pass");
const QString Token = QStringLiteral("ya29.fuzz-bearer-token");
const QString MailboxName = QStringLiteral("anna.beispiel");
const QString ServerName = QStringLiteral("pop.example.org");
const std::array<quint16, 3> Ports {110, 995, 1110};

// The first byte of an input.
enum Setup : unsigned char {
    SecurityBits = 0x03,     // ConnectionSecurity
    KnownToEncrypt = 0x04,   // the server encrypted before
    ConsentStored = 0x08,    // the user allowed clear text earlier
    StoreReadOnly = 0x10,    // no choice can be stored
    PortBits = 0x60,         // index into Ports; 3: the first, and a bearer token instead of the password
    CertificatePinned = 0x80 // the user trusted a certificate other than the server's
};

enum Event : unsigned char {
    MarkAndDelete = 0xF0, // next byte: which rows (position modulo 8) to mark
    HandshakeDone = 0xF1,
    ConnectionDropped = 0xF2,
    CertificateRefused = 0xF3,
    Silence = 0xF4, // the watchdog runs out
    NewSession = 0xF5,
    EventLoop = 0xF6, // what waits for the event loop runs: questions, messages
    OtherPort = 0xF7, // the account moves to the next port, and a new session starts
};

quint16 PortOf(const SessionAccount& account)
{
    return quint16(account.ServerPort);
}

} // namespace

void HarnessTransport::ConnectToHost(const QString& host, quint16 port, bool encrypted)
{
    FUZZ_CHECK(!host.isEmpty() && port > 0, "connect without server");
    connected_ = true;
    encrypted_ = false;
    handshakeStarted_ = encrypted;
    framing_.Clear();
    framing_.Await(QByteArray()); // the greeting
    // Message numbers, ids and sizes belong to one connection.
    currentIds_.clear();
    currentSizes_.clear();
    currentHeaderKeys_.clear();
    matchingConnection_ = confirming_;
    if (!matchingConnection_)
        listingIds_.clear();
}

void HarnessTransport::ConfirmDeletion()
{
    // Only from a complete listing; otherwise the engine must ignore the request.
    const Pop3Session::Phase phase = session->CurrentPhase();
    if (session->SessionIdle() && (phase == Pop3Session::Phase::Ready || phase == Pop3Session::Phase::Disconnected)) {
        confirmed_.clear();
        confirmedIdentities_.clear();
        confirmedHeaderKeys_.clear();
        rowsWithId_.clear();
        rowsWithHeaderKey_.clear();
        // Without the connection the engine logs on anew and must find the
        // marked messages by id and size.
        newLogonRun_ = phase == Pop3Session::Phase::Disconnected || !connected_;
        deletesSent_ = 0;
        deletesAnsweredOk_ = 0;
        for (int position = 1; position <= table->NumberOfRows(); ++position) {
            const MessageIdentity identity = table->Identity(position);
            if (!identity.uniqueId.isEmpty())
                ++rowsWithId_[identity.uniqueId];
            const QString headerKey = HeaderIdentityKey(table->StoredText(position));
            if (!headerKey.isEmpty())
                ++rowsWithHeaderKey_[headerKey];
            if (table->IsMarked(position)) {
                confirmed_.append(RoundToInt32(ReadNumber(table->RowText(position))).value_or(0));
                confirmedIdentities_.append(identity);
                confirmedHeaderKeys_.append(headerKey);
            }
        }
    }
    confirming_ = true;
    session->DeleteMarkedMessages();
    confirming_ = false;
}

// The identity of a message number as this connection's UIDL and LIST give
// it beyond doubt: both name the same numbers, this one once each, with a
// valid id that no other number has, now or when the rows were read, and a
// decimal size.
std::optional<MessageIdentity> HarnessTransport::IdentifiedMessage(qint32 number) const
{
    const auto numbers = [](const ListingLines& lines) { return QSet<qint32>(lines.keyBegin(), lines.keyEnd()); };
    if (numbers(currentIds_) != numbers(currentSizes_))
        return std::nullopt;
    const QList<QByteArray> ids = currentIds_.value(number);
    const QList<QByteArray> sizes = currentSizes_.value(number);
    if (ids.size() != 1 || sizes.size() != 1 || !IsUniqueId(ids.first()))
        return std::nullopt;
    int holders = 0;
    for (const QList<QByteArray>& named : currentIds_)
        holders += int(named.count(ids.first()));
    int listedHolders = 0;
    for (const QList<QByteArray>& named : listingIds_)
        listedHolders += int(named.count(ids.first()));
    const auto size = ReadDecimal(sizes.first());
    if (holders != 1 || listedHolders > 1 || !size)
        return std::nullopt;
    return MessageIdentity {ids.first(), *size};
}

// The marked row (an index into the confirmed rows) whose header identity
// names this message beyond doubt, for a server that changed its ids: every
// message's header was read (TOP n 0) and the identity, with a Message-ID,
// is there once, was on one row of the listing, and the message carries no
// id the listing named; -1 for none.
qsizetype HarnessTransport::ConfirmedRowByHeader(qint32 number) const
{
    const QString key = currentHeaderKeys_.value(number);
    if (key.isEmpty() || rowsWithHeaderKey_.value(key) != 1)
        return -1;
    for (auto it = currentSizes_.cbegin(); it != currentSizes_.cend(); ++it) {
        if (!currentHeaderKeys_.contains(it.key()))
            return -1;
    }
    int holders = 0;
    for (const QString& other : currentHeaderKeys_)
        holders += int(other == key);
    if (holders != 1)
        return -1;
    for (const QByteArray& id : currentIds_.value(number)) {
        for (const QList<QByteArray>& named : listingIds_) {
            if (named.contains(id))
                return -1;
        }
    }
    return confirmedHeaderKeys_.indexOf(key);
}

// The mailbox name and password go unencrypted only where the user chose
// plain POP3, or chose "Automatisch" and agreed to clear text for this server
// and port, which is not known to encrypt.
void HarnessTransport::CheckAccountDataInClear() const
{
    if (encrypted_)
        return;
    const SessionAccount& account = session->Account();
    FUZZ_CHECK(account.Security != ConnectionSecurity::Implicit && account.Security != ConnectionSecurity::StartTls,
               "account data sent before TLS");
    if (account.Security != ConnectionSecurity::Automatic)
        return;
    const QString key = MemoryServerTrust::Key(account.ServerName, PortOf(account));
    FUZZ_CHECK(!knownToEncrypt_.contains(key), "account data in the clear to a server known to encrypt");
    FUZZ_CHECK(consented_.contains(key), "account data in the clear without the user's consent");
}

void HarnessTransport::Send(const QByteArray& bytes)
{
    FUZZ_CHECK(connected_, "command on a closed connection");
    FUZZ_CHECK(bytes.endsWith("\r\n"), "a command without its line end");
    const int inFlight = session->CommandsInFlight();
    FUZZ_CHECK(inFlight <= (session->Pipelining() ? Pop3Session::MaxCommandsInFlight : 1),
               "more commands outstanding than allowed");

    const SessionAccount& account = session->Account();
    const Pop3Session::Phase phase = session->CurrentPhase();
    for (const QByteArray& line : bytes.chopped(2).split('\n')) {
        FUZZ_CHECK(!line.contains('\r') || line.endsWith('\r'), "a line break inside a command");
        const QByteArray upper = line.toUpper();
        // What goes out during the authentication step (AUTH and the lines
        // of its exchange) is account data too.
        if (upper.startsWith("USER ") || upper.startsWith("PASS ") || upper.startsWith("AUTH ")
            || phase == Pop3Session::Phase::Pass || line.contains(MailboxName.toUtf8())
            || line.contains(Password.toUtf8()))
            CheckAccountDataInClear();
        framing_.Await(line);
        if (upper.startsWith("STLS"))
            NoteKnownToEncrypt(account.ServerName, PortOf(account)); // the server offered it
        if (line.startsWith("DELE ")) {
            FUZZ_CHECK(phase == Pop3Session::Phase::Deleting, "DELE outside a deletion run");
            const auto number = RoundToInt32(ReadNumber(QString::fromUtf8(line.mid(5))));
            FUZZ_CHECK(number, "DELE without a message number");
            if (newLogonRun_) {
                const auto identity = IdentifiedMessage(*number);
                const qsizetype byId = identity && rowsWithId_.value(identity->uniqueId) == 1
                    ? confirmedIdentities_.indexOf(*identity)
                    : -1;
                const qsizetype row = byId >= 0 ? byId : ConfirmedRowByHeader(*number);
                FUZZ_CHECK(row >= 0, "DELE after a new logon for a message that matches no marked row by id and "
                                     "size, nor by a header identity unique on both sides");
                confirmedIdentities_.removeAt(row);
                confirmedHeaderKeys_.removeAt(row);
            } else {
                FUZZ_CHECK(confirmed_.removeOne(*number), "DELE for a message not marked when confirmed");
            }
            ++deletesSent_;
        }
        if (line.startsWith("QUIT")) {
            FUZZ_CHECK(phase == Pop3Session::Phase::Quitting, "QUIT outside a deletion run");
            FUZZ_CHECK(newLogonRun_ || confirmed_.isEmpty(), "QUIT before every marked message had its DELE");
            FUZZ_CHECK(deletesAnsweredOk_ == deletesSent_, "QUIT before every DELE was answered +OK");
            FUZZ_CHECK(inFlight == 1, "QUIT with other commands outstanding");
        }
    }
}

void HarnessTransport::TakeReplies()
{
    while (const auto reply = framing_.TakeReply()) {
        if (!IsPositive(reply->text))
            continue;
        if (reply->command == "UIDL") {
            currentIds_ = ReadListingLines(reply->text);
            if (!matchingConnection_)
                listingIds_ = currentIds_;
        } else if (reply->command == "LIST")
            currentSizes_ = ReadListingLines(reply->text);
        else if (reply->command.startsWith("TOP ") && reply->command.endsWith(" 0")) {
            const auto number = RoundToInt32(ReadNumber(QString::fromLatin1(reply->command.mid(4).chopped(2))));
            if (number)
                currentHeaderKeys_.insert(*number, HeaderIdentityKey(DecodeWireText(reply->text)));
        }
        else if (reply->command.startsWith("DELE "))
            ++deletesAnsweredOk_;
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
    framing_.Append(bytes);
    TakeReplies();
    emit DataArrived(bytes);
    TakeReplies(); // replies to commands sent while these bytes were handled
}

void HarnessTransport::FinishHandshake()
{
    if (!connected_ || !handshakeStarted_ || encrypted_)
        return;
    encrypted_ = true;
    NoteKnownToEncrypt(session->Account().ServerName, PortOf(session->Account()));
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
    if (colour == LogColour::Red) {
        for (const QString& secret : secrets)
            FUZZ_CHECK(!text.contains(secret), "a password, token or SASL response in the log");
    }
    logSize += text.size();
}

MessageAnswer HarnessView::ShowMessage(const MessageRequest& request)
{
    for (const QString& secret : secrets)
        FUZZ_CHECK(!request.text.contains(secret), "a password, token or SASL response in a message box");
    if (request.buttons != MessageButtons::YesNo)
        return MessageAnswer::Ok;
    const bool yes = (answers >> (questionsAsked++ % 8)) & 1;
    // The questions about a certificate name it; the other one asks for
    // consent to clear text, given for the server and port of the account.
    if (yes && !request.text.contains(QStringLiteral("Zertifikat")))
        transport->NoteConsent(session->Account().ServerName, PortOf(session->Account()));
    return yes ? MessageAnswer::Yes : MessageAnswer::No;
}

void RunSessionInput(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    MessageTable table;
    HarnessTransport transport;
    HarnessView view;
    MemoryServerTrust trust;
    Pop3Session session(table, transport, view);
    session.SetServerTrust(&trust);
    transport.session = &session;
    transport.table = &table;
    view.session = &session;
    view.transport = &transport;
    session.SetTickInterval(0);

    const auto setup = static_cast<unsigned char>(input.at(0));
    int portIndex = ((setup & PortBits) >> 5) % int(Ports.size());
    const quint16 port = Ports.at(portIndex);
    session.Account() = {ServerName, port, MailboxName, Password, ConnectionSecurity(setup & SecurityBits)};
    if (((setup & PortBits) >> 5) == 3) {
        session.Account().Logon = LogonMethod::OAuth2;
        session.Account().AccessToken = Token;
    }
    view.secrets = {Password, Token};
    for (const quint16 each : Ports) {
        for (const QByteArray& response :
             {PlainResponse(MailboxName, Password), XOAuth2Response(MailboxName, Token),
              OAuthBearerResponse(MailboxName, ServerName, each, Token)})
            view.secrets.append(QString::fromLatin1(response));
    }
    if (setup & (KnownToEncrypt | CertificatePinned))
        transport.NoteKnownToEncrypt(ServerName, port);
    if (setup & KnownToEncrypt)
        trust.RememberEncryption(ServerName, port);
    if (setup & CertificatePinned)
        trust.pins.insert(MemoryServerTrust::Key(ServerName, port), QByteArray(64, 'b'));
    if (setup & ConsentStored) {
        trust.clearText.insert(MemoryServerTrust::Key(ServerName, port));
        transport.NoteConsent(ServerName, port);
    }
    trust.writable = !(setup & StoreReadOnly);
    view.answers = input.size() > 1 ? static_cast<unsigned char>(input.at(1)) : 0;
    session.StartSession();

    qsizetype at = 2;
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
            transport.ConfirmDeletion();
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
        } else if (event == EventLoop) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        } else if (event == OtherPort) {
            portIndex = (portIndex + 1) % int(Ports.size());
            session.Account().ServerPort = Ports.at(portIndex);
            session.StartSession();
        }

        // Bounded, whatever the server sends.
        // A row takes at least "n s" CR LF of server text; the log writes a
        // note and a command or two for it.
        FUZZ_CHECK(table.NumberOfRows() <= at / 5, "more rows than replies");
        FUZZ_CHECK(view.logSize <= 20 * at + 600 * events + 1000, "log grows beyond its input");
    }
}
