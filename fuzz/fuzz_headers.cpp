// Header extraction and number reading on arbitrary text.
#include "FuzzCheck.h"
#include "messages/MessageTable.h"
#include "session/HeaderExtraction.h"
#include "util/HexPad.h"
#include "util/ReadNumber.h"
#include "util/WireText.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WireTextDecoder decoder;
    const QString text = decoder.Decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    MessageTable table;
    table.AddRow(1, QStringLiteral("1"));
    for (const QStringView line : QStringView(text).split(u"\r\n")) {
        StoreHeaderLine(table, 1, line, QLatin1StringView("subject"), MessageTable::SubjectColumn);
        StoreHeaderLine(table, 1, line, QLatin1StringView("from"), MessageTable::FromColumn);
        StoreHeaderLine(table, 1, line, QLatin1StringView("to"), MessageTable::ToColumn);
        StoreHeaderLine(table, 1, line, QLatin1StringView("date"), MessageTable::DateColumn);
    }
    for (const int column : {MessageTable::SubjectColumn, MessageTable::FromColumn, MessageTable::ToColumn,
                             MessageTable::DateColumn})
        FUZZ_CHECK(table.SubItem(1, column).size() <= text.size(), "header value longer than the reply");

    const QString address = ExtractAddress(text);
    FUZZ_CHECK(address.size() <= text.size(), "address longer than its value");
    FUZZ_CHECK(!address.contains(QLatin1Char('@')) || (!address.contains(QLatin1Char('<')) && !address.contains(QLatin1Char('>'))),
               "angle brackets left in an address");

    const double number = ReadNumber(text);
    FUZZ_CHECK(!std::isnan(number), "ReadNumber gave NaN");
    if (const auto rounded = RoundToInt32(number))
        FUZZ_CHECK(std::fabs(double(*rounded) - number) <= 0.5, "rounding off by more than a half");
    if (const auto size = RoundToInt64(number))
        FUZZ_CHECK(HexPad(std::max<qint64>(*size, 0), 8).size() >= 8, "sort key shorter than eight digits");
    return 0;
}
