#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// The server's multi-line replies read into values, once, where they arrive:
// the jobs ask the values, never the text. Each reader takes the whole reply
// as the reply reader framed it (status line and final dot included) and
// leaves out what it cannot read rather than guess.

// What the server says of itself in a positive CAPA reply (RFC 2449).
// Capabilities are named by the first word of their line, in any case.
struct ServerCapabilities {
    bool answered = false; // CAPA was answered +OK
    bool stls = false;
    bool listsUidl = false;
    bool pipelining = false;
    bool offersUser = false;
    QStringList sasl; // the mechanisms of its SASL line, in upper case
};
ServerCapabilities ReadCapaReply(const QString& reply);

// The multi-line LIST reply as the listing takes it: the size of message 1,
// 2, 3 and so on, up to the final dot or the first line that names another
// number than the next (the rows end before a gap). A line that names no
// number, or the next number with no decimal size, is a protocol fault: the
// sizes end before it and `badLine` holds it. RFC 1939 lets more follow the
// size after a blank.
struct ScanListReply {
    std::vector<qint64> sizes; // of message 1, 2, ...
    std::optional<QString> badLine;
};
ScanListReply ReadScanListReply(QStringView reply);

// A multi-line UIDL reply, "n id" lines.
struct UidlReply {
    // The id of each message number. A line that is not "number id" with a
    // decimal number of 1 or more and an id of 1 to 70 printable characters
    // (RFC 1939), and a number named twice, give no id: a doubtful id must
    // not identify a message.
    QHash<qint32, QByteArray> ids;
    QSet<QByteArray> repeatedIds; // ids named on more than one line
    bool faulty = false;          // some line gave no id: no number of this reply is certain
};
UidlReply ReadUidlReply(const QString& reply);

// A multi-line LIST reply read to find messages again, "n size" lines with a
// decimal size (more may follow it after a blank); a line that is not, and a
// number named twice, give no size.
struct ListReply {
    QHash<qint32, qint64> sizes;
    bool faulty = false; // some line gave no size
};
ListReply ReadListReply(const QString& reply);
