#pragma once

#include "messages/MessageIdentity.h"
#include "session/ReplyParsers.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

// Finding marked messages again after a new logon. Message numbers are valid
// only inside one session: when anything was deleted meanwhile, every later
// number names another message. The unique id (UIDL) and the size do not
// change, so a marked row is deleted by its current number only when its id
// is on the server exactly once, with the size the row was listed with, and
// only when the server's lists leave no doubt about which number is which.

// A row marked when the user confirmed the deletion.
struct MarkedMessage {
    int position;
    MessageIdentity identity;
    QString headerKey; // HeaderIdentityKey of its stored text; empty without Message-ID
};

struct DeletionMatch {
    struct Deletion {
        int position;          // the row
        qint32 number;         // its message's number in the new session
        bool byHeader = false; // found by header identity: its id was gone
    };
    std::vector<Deletion> deletions;
    int foundByHeader = 0;   // of the deletions, found by header identity: their ids were gone
    std::vector<int> goneRows; // indexes into the marked rows of those counted in `gone`
    int gone = 0;            // the id is no longer on the server
    int headerAmbiguous = 0; // the id is gone, its header identity not unique in the listing or on the server
    int headersUnread = 0;   // the id is gone, and the server did not name every message's header
    int textDiffers = 0;     // the id is gone, its header identity found, but the message reads otherwise
    int ambiguous = 0;     // the id is there more than once, now or in the listing
    int sizeChanged = 0;   // the id is there, with another size
    int withoutId = 0;     // the row has no id
    int doubtfulLists = 0; // a list was faulty, or UIDL and LIST named different numbers
};

// `listed` is the UIDL reply of the listing the rows come from: an id it
// named twice identifies no row, even when only one of its messages became a
// row. `current` and `currentSizes` are the new session's UIDL and LIST
// replies. When any of the three is faulty, or UIDL and LIST do not name the
// same message numbers, nothing is deleted: every marked row counts as
// doubtfulLists, since no number of such a server can be trusted.
DeletionMatch MatchMarkedMessages(const std::vector<MarkedMessage>& marked, const UidlReply& listed,
                                  const UidlReply& current, const ListReply& currentSizes);

// Whether the server evidently named new unique ids for the listed
// messages: it names none of the ids the listing named (some servers compute
// new ones in every session until one ended with QUIT, for all messages at
// once). While it still names any of them, its ids are stable, and a marked
// row whose id is gone is no longer on the server.
bool ListedIdsRenamed(const UidlReply& listed, const UidlReply& current);

// Rows whose ids are gone may still be on the server when it renamed the
// listed messages (ListedIdsRenamed); otherwise they stay gone. Such a row
// is found by its header identity (HeaderIdentityKey) when that identity is
// unique among the rows of the listing (`listedKeys` counts them) and among
// the messages now on the server (`currentKeys`, by number, of every
// message), and the message it names is not found by id for another row and
// has the size the row was listed with.
// Found rows move from `gone` to the deletions (byHeader), still to be
// confirmed by ConfirmFoundByHeader; a row whose identity is there but not
// unique, and with `headersComplete` false every row with a Message-ID, is
// left alone.
void MatchGoneRowsByHeader(DeletionMatch& match, const std::vector<MarkedMessage>& marked,
                           const QHash<QString, int>& listedKeys, const UidlReply& listed, const UidlReply& current,
                           const ListReply& currentSizes, const QHash<qint32, QString>& currentKeys,
                           bool headersComplete);

// A marked message deleted meanwhile and a copy of it delivered since, or
// another message with the same header fields and size, must not pass for
// each other: a row found by its header is deleted only when the message
// found reads as the row did when listed. `listedTexts` (by row) are the
// rows' stored TOP replies, `currentTexts` (by number) the server's replies
// to the same TOP command now; they must be equal apart from the status line
// and the X-UIDL field, in which a server names the id that changed. A
// deletion whose text differs is left alone (textDiffers), one whose text
// did not come too (headersUnread).
void ConfirmFoundByHeader(DeletionMatch& match, const QHash<int, QString>& listedTexts,
                          const QHash<qint32, QString>& currentTexts);

// The user's summary once the deletions are done: empty when every marked
// message was deleted by its id.
QString DescribeDeletionMatch(const DeletionMatch& match);
