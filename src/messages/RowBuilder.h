#pragma once

#include "messages/AccountRows.h"
#include "messages/HeaderTextDecoder.h"
#include "messages/ListedMessage.h"

#include <QByteArray>

// Makes an account's rows from what the listing reads: a row for every
// message LIST names, at the position of its number, and then its TOP reply.
// The reply is kept with the row as the bytes that came; its header fields
// fill the cells as a reader reads them: encoded words decoded, sender and
// recipient as bare addresses, the date as written (its moment sorts).
class RowBuilder
{
public:
    void AddListed(AccountRows rows, const ListedMessage& message);
    // `reply` is the whole positive TOP reply exactly as it arrived, status
    // line and terminator included. A field the header lacks leaves its
    // cell empty.
    void AddTopReply(AccountRows rows, qint32 number, const QByteArray& reply);

private:
    HeaderTextDecoder headerDecoder_; // keeps the charsets it has looked up
};
