#pragma once

#include "messages/MessageIdentity.h"

#include <QHash>
#include <QString>

#include <vector>

// Finding marked messages again after a new logon. Message numbers are valid
// only inside one session: when anything was deleted meanwhile, every later
// number names another message. The unique id (UIDL) and the size do not
// change, so a marked row is deleted by its current number only when its id
// is on the server exactly once, with the size the row was listed with.

// "n id" lines of a multi-line UIDL reply (status line and final dot
// included): the id of each message number. A line that is not "number id"
// with an id of 1 to 70 printable characters (RFC 1939), and a number named
// twice, give no id: a doubtful id must not identify a message.
QHash<qint32, QByteArray> ReadUniqueIds(const QString& reply);

// "n size" lines of a multi-line LIST reply: the size of each message number.
QHash<qint32, qint64> ReadSizes(const QString& reply);

// A row marked when the user confirmed the deletion.
struct MarkedMessage {
    int position;
    MessageIdentity identity;
    bool idListedTwice = false; // its id was on more than one row of the listing
};

struct DeletionMatch {
    struct Deletion {
        int position;  // the row
        qint32 number; // its message's number in the new session
    };
    std::vector<Deletion> deletions;
    int gone = 0;        // the id is no longer on the server
    int ambiguous = 0;   // the id is there more than once, now or in the listing
    int sizeChanged = 0; // the id is there, with another size
    int withoutId = 0;   // the row has no id
};

DeletionMatch MatchMarkedMessages(const std::vector<MarkedMessage>& marked, const QHash<qint32, QByteArray>& uniqueIds,
                                  const QHash<qint32, qint64>& sizes);

// The user's summary once the deletions are done: empty when every marked
// message was deleted.
QString DescribeDeletionMatch(const DeletionMatch& match);
