#include "ListingJob.h"

#include "messages/AccountRows.h"
#include "session/Pop3Connection.h"
#include "session/ReplyText.h"
#include "session/SessionNotes.h"
#include "util/ReadDecimal.h"
#include "util/WireText.h"

ListingJob::ListingJob(Pop3Connection& connection, SessionContext& session, const ServerCapabilities& capabilities,
                       UidlReply& ids)
    : Pop3Job(connection, session)
    , capabilities_(capabilities)
    , ids_(ids)
    , listedNote_(SessionNotes::tr("Info über Nachricht %1 eingelesen"))
{
}

void ListingJob::Begin()
{
    session_.SetPhase(SessionPhase::Listing);
    session_.SetCurrentMessage(1);
    ids_ = {};
    // The unique ids first: a server whose CAPA reply leaves UIDL out is not
    // asked; one without CAPA is, and a refusal only means rows without ids.
    if (!capabilities_.answered || capabilities_.listsUidl) {
        connection_.Issue({.kind = CommandKind::Uidl,
                           .line = "UIDL\r\n",
                           .shape = ReplyShape::List,
                           .maxReplyBytes = MaxListReplyLength,
                           .done = [this](const Reply& reply, const QString& text) {
                               if (reply.ok)
                                   ids_ = ReadUidlReply(text);
                               else
                                   connection_.LogNote(
                                       SessionNotes::tr("Der Server nennt keine eindeutigen Kennungen (UIDL)"));
                           }});
    }
    if (!connection_.Pipelining()) {
        Refill();
        return;
    }
    // One LIST for every number and size, then the TOPs in flight. Asking
    // LIST n past the end many times over is no option: servers count failed
    // commands in a row and hang up after a few dozen.
    connection_.Issue({.kind = CommandKind::List,
                       .line = "LIST\r\n",
                       .shape = ReplyShape::List,
                       .maxReplyBytes = MaxListReplyLength,
                       .done = [this](const Reply& reply, const QString& text) { HandleScanListing(reply, text); }});
}

void ListingJob::Refill()
{
    if (Ended())
        return;
    const bool pipelining = connection_.Pipelining();
    if (!pipelining) {
        while (endOfList_ == 0 && !connection_.AwaitsReply() && !Ended())
            IssueNextListingCommand();
    } else {
        while (endOfList_ != 0 && nextTop_ < endOfList_ && connection_.CommandsInFlight() < connection_.WindowSize()
               && !Ended())
            IssueTop(nextTop_++);
    }
    if (!Ended() && endOfList_ != 0 && !connection_.AwaitsReply() && (!pipelining || nextTop_ >= endOfList_))
        Complete();
}

void ListingJob::Complete()
{
    session_.SetPhase(SessionPhase::Ready);
    connection_.SetStep(StepCode(CommandKind::List));
    session_.SetCurrentMessage(endOfList_);
    connection_.LogNote(SessionNotes::tr("Ende der Nachrichtenliste erreicht (Trotz ''-ERR'' ist dies KEIN Fehler!)"));
    session_.SetStatusText(SessionNotes::tr("Konto komplett eingelesen"));
    Finished(JobOutcome::Completed());
}

void ListingJob::IssueNextListingCommand()
{
    const qint32 n = nextListNo_;
    if (!nextIsTop_) {
        nextIsTop_ = true;
        connection_.Issue({.kind = CommandKind::List,
                           .line = "LIST " + QByteArray::number(n) + "\r\n",
                           .message = n,
                           .done = [this, n](const Reply& reply, const QString& text) { HandleListReply(n, reply, text); }});
        return;
    }
    nextIsTop_ = false;
    ++nextListNo_;
    IssueTop(n);
}

void ListingJob::IssueTop(qint32 n)
{
    connection_.Issue({.kind = CommandKind::Top,
                       .line = "TOP " + QByteArray::number(n) + " 25\r\n",
                       .shape = ReplyShape::List,
                       .maxReplyBytes = MaxTopReplyLength,
                       .message = n,
                       .logsPieces = true,
                       .done = [this, n](const Reply& reply, const QString&) { HandleTopReply(n, reply); },
                       .handlerReadsText = false});
}

void ListingJob::HandleListReply(qint32 n, const Reply& reply, const QString& text)
{
    session_.SetCurrentMessage(n);
    const QString listing = StripCrLf(text);
    const QList<QStringView> words = QStringView(listing).split(u' ', Qt::KeepEmptyParts);
    if (!reply.ok || words.size() < 2) {
        endOfList_ = n; // the listing ends once nothing more is in flight
        return;
    }
    // A scan listing is "number size", and whatever follows the size after
    // a blank (RFC 1939); numbers that are not decimal digits, or another
    // message's number, are a protocol fault.
    const std::optional<qint64> size = ReadDecimalInt64(words.value(2));
    if (ReadDecimalInt32(words.at(1)) != n || !size) {
        ListingFault(n, listing);
        endOfList_ = n;
        return;
    }
    if (!AddListedMessage(n, *size))
        endOfList_ = n;
    else
        session_.ShowRowCount();
}

// The multi-line LIST (ReadScanListReply): rows are made exactly as LIST n
// would make them, up to the first number that is not the next one.
void ListingJob::HandleScanListing(const Reply& reply, const QString& text)
{
    if (!reply.ok) {
        // A server that knows only LIST n is listed in lock-step.
        connection_.SetPipelining(false);
        return;
    }
    const ScanListReply listing = ReadScanListReply(text);
    qint32 n = 1;
    for (const qint64 size : listing.sizes) {
        if (!AddListedMessage(n, size))
            break;
        ++n;
    }
    if (!Ended() && listing.badLine)
        ListingFault(n, *listing.badLine);
    // The caption is drawn from the event loop: set once for all the rows.
    session_.ShowRowCount();
    if (Ended())
        return;
    session_.SetCurrentMessage(n);
    endOfList_ = n;
}

// A listing line that is not "number size" for the message it should name
// is a protocol fault.
void ListingJob::ListingFault(qint32 n, QStringView line)
{
    Fail({.kind = SessionFailure::Kind::BadListing, .number = n, .detail = PrintableText(line.left(200).toString())});
}

// False, and the session ended, once the rows take more than their bound.
bool ListingJob::AddListedMessage(qint32 n, qint64 size)
{
    if (TableFull())
        return false;
    connection_.LogNoteUtf8(listedNote_.Text(n));
    rowBuilder_.AddListed(session_.Table(), {n, size, ids_.ids.value(n)});
    return true;
}

void ListingJob::HandleTopReply(qint32 n, const Reply& reply)
{
    session_.SetCurrentMessage(n);
    if (reply.ok) {
        StoreTopReply(n, reply.text);
        return;
    }
    if (reply.IsServerTrouble()) {
        Fail({.kind = SessionFailure::Kind::ServerTroubleListing, .serverWords = ServerWords(reply)});
        return;
    }
    if (reply.IsErr()) {
        // Another program removed the message since LIST: its row keeps
        // number and size, and the listing goes on.
        connection_.LogNote(SessionNotes::tr("Nachricht %1 ist nicht mehr auf dem Server; ihre Kopfzeilen bleiben leer")
                                .arg(n));
        return;
    }
    Fail({.kind = SessionFailure::Kind::TopRefused});
}

// The row builder keeps the reply's bytes and shows its header as a reader
// reads it: encoded words decoded, addresses bare.
void ListingJob::StoreTopReply(qint32 n, const QByteArray& reply)
{
    rowBuilder_.AddTopReply(session_.Table(), n, reply);
    TableFull();
}

// True, and the session ended, once the rows take more than their bound: a
// server that sends without end must not fill the memory. The rows so far
// stay for viewing; nothing was deleted, since QUIT is not sent.
bool ListingJob::TableFull()
{
    const AccountRows& table = session_.Table();
    if (table.TextBytes() <= MaxTableBytes)
        return false;
    Fail({.kind = SessionFailure::Kind::TableFull,
          .number = table.NumberOfRows(),
          .detail = QString::number(MaxTableBytes >> 20)});
    return true;
}
