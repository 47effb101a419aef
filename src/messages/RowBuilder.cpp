#include "RowBuilder.h"

#include "messages/HeaderExtraction.h"
#include "messages/MessageTable.h"
#include "messages/SpamJudge.h"
#include "util/WireText.h"

void RowBuilder::AddListed(MessageTable& table, const ListedMessage& message)
{
    table.AddRow(message.number, message);
}

void RowBuilder::AddTopReply(MessageTable& table, qint32 number, const QByteArray& reply)
{
    table.SetStoredText(number, reply);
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
    table.SetHeaderCells(number, cells);
    if (SpamJudge* judge = table.Judge())
        judge->Enqueue(table, number, reply, {cells.from, cells.subject});
}
