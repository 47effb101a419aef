#pragma once

#include "messages/RowBuilder.h"
#include "session/LogonJob.h"
#include "session/NumberedNote.h"
#include "session/Pop3Job.h"
#include "session/UidlMatching.h"

struct Reply;

// Reading the mailbox: UIDL (unless CAPA leaves it out), then for every
// message its number, size and TOP n 25, one row each, until the first LIST
// n that is not positive.
//
// Lock-step: LIST 1, TOP 1 25, LIST 2, TOP 2 25, ... each sent once the reply
// before it is handled, so a TOP follows only a positive LIST. Pipelined: one
// multi-line LIST for every number and size, then the TOPs in flight.
class ListingJob : public Pop3Job
{
public:
    // What the rows may take in all. With the bounded protocol log (128 MB)
    // the program stays below 1 GB whatever a server sends; 100,000 ordinary
    // messages with 25-line previews take about 330 MB.
    static constexpr qsizetype MaxTableBytes = qsizetype(448) << 20;

    // `ids` receives the UIDL reply the rows' ids come from. Once complete,
    // the current message is the first number that did not exist.
    ListingJob(Pop3Connection& connection, SessionContext& session, const ServerCapabilities& capabilities,
               UidlReply& ids);

    void Refill() override;

private:
    void Begin() override;
    void Complete();
    void IssueNextListingCommand();
    void IssueTop(qint32 n);
    void HandleListReply(qint32 n, const Reply& reply, const QString& text);
    void HandleScanListing(const Reply& reply, const QString& text);
    bool AddListedMessage(qint32 n, qint64 size);
    void ListingFault(qint32 n, QStringView line);
    void HandleTopReply(qint32 n, const Reply& reply);
    void StoreTopReply(qint32 n, const QByteArray& reply);
    bool TableFull();

    ServerCapabilities capabilities_;
    UidlReply& ids_;
    RowBuilder rowBuilder_;
    NumberedNote listedNote_;

    // Lock-step: the next LIST n, and whether TOP n comes first. Pipelined:
    // the next TOP to send. Both: the first number that did not exist (0
    // while unknown).
    qint32 nextListNo_ = 1;
    bool nextIsTop_ = false;
    qint32 nextTop_ = 1;
    qint32 endOfList_ = 0;
};
