/*
 * Fills an account's rows as the listing reads them. A row is made for each listed message at the
 * position of its number. When its TOP reply comes, the row gets the stored bytes and the four
 * header cells, and is handed to the row judge if one is set.
 */
#include "RowBuilder.h"

#include "messages/AccountRows.h"
#include "messages/HeaderExtraction.h"
#include "messages/MessageTable.h"
#include "messages/RowJudge.h"
#include "util/WireText.h"

void RowBuilder::AddListed(AccountRows rows, const ListedMessage& message)
{
    rows.AddRow(message.number, message);
}

void RowBuilder::AddTopReply(AccountRows rows, qint32 number, const QByteArray& reply)
{
    rows.SetStoredText(number, reply);
    // Only the header is decoded: the body is text for the preview alone.
    const HeaderFields fields = ReadHeaderFields(DecodeWireText(HeaderSection(reply)));
    HeaderCells cells;
    if (fields.from)
        cells.from = ExtractAddress(headerDecoder_.Decode(*fields.from));
    if (fields.to)
        cells.to = ExtractAddress(headerDecoder_.Decode(*fields.to));
    if (fields.subject)
        cells.subject = headerDecoder_.Decode(*fields.subject);
    if (fields.date)
        cells.date = *fields.date;
    rows.SetHeaderCells(number, cells);
    // Without a judge the row keeps no judgement from here.
    if (RowJudge* judge = rows.Judge())
        judge->Enqueue(rows, number, reply, {cells.from, cells.subject});
}
