// Header extraction, decoding of encoded words, dates, rows made of a TOP
// reply and number reading on arbitrary text.
#include "FuzzCheck.h"
#include "messages/HeaderDate.h"
#include "messages/HeaderExtraction.h"
#include "messages/HeaderTextDecoder.h"
#include "messages/MessageTable.h"
#include "messages/RowBuilder.h"
#include "util/ReadNumber.h"
#include "util/WireText.h"

#include <QCoreApplication>
#include <cmath>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv); // the table's timer needs it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WireTextDecoder decoder;
    const QString text = decoder.Decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    // Every field comes from the reply, and decoding never makes a value
    // much longer than it was (a byte becomes at most two UTF-16 units).
    const HeaderFields fields = ReadHeaderFields(text);
    HeaderTextDecoder headerDecoder;
    for (const auto& field : {fields.from, fields.to, fields.subject, fields.date}) {
        if (!field)
            continue;
        FUZZ_CHECK(field->size() <= text.size(), "header value longer than the reply");
        const QString shown = headerDecoder.Decode(*field);
        FUZZ_CHECK(shown.size() <= 2 * field->size(), "decoded text out of bounds");
        FUZZ_CHECK(shown == headerDecoder.Decode(*field), "decoding not repeatable");
        ReadHeaderDate(*field);
    }
    const QString shown = headerDecoder.Decode(text);
    FUZZ_CHECK(shown.size() <= 2 * text.size(), "decoded text out of bounds");

    const QString address = ExtractAddress(text);
    FUZZ_CHECK(address.size() <= text.size(), "address longer than its value");
    FUZZ_CHECK(!address.contains(QLatin1Char('@')) || (!address.contains(QLatin1Char('<')) && !address.contains(QLatin1Char('>'))),
               "angle brackets left in an address");

    const double number = ReadNumber(text);
    FUZZ_CHECK(!std::isnan(number), "ReadNumber gave NaN");
    if (const auto rounded = RoundToInt32(number))
        FUZZ_CHECK(std::fabs(double(*rounded) - number) <= 0.5, "rounding off by more than a half");
    // A row made of the bytes as a reply: they come back whole, and the
    // cells are those of the header section alone.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    MessageTable table;
    RowBuilder builder;
    builder.AddListed(table, {1, qint64(size), {}});
    builder.AddTopReply(table, 1, bytes);
    FUZZ_CHECK(table.StoredText(1) == DecodeWireText(bytes), "stored text not as it came");
    const QString header = DecodeWireText(HeaderSection(bytes));
    for (const int column : {MessageTable::FromColumn, MessageTable::ToColumn, MessageTable::SubjectColumn,
                             MessageTable::DateColumn})
        FUZZ_CHECK(table.SubItem(1, column).size() <= 2 * header.size(), "cell longer than the header");
    return 0;
}
