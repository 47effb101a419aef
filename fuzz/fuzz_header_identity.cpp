// The header identity that stands in for a unique id when a server changed
// its ids (UidlMatching): from arbitrary TOP replies, the row's stored text
// gives the identity the reply gave, the header section alone (TOP n 0)
// and with a field a server added at its end gives the same, the key reads
// back as four lengths and texts, and the connection's two ways of
// decoding a reply agree; the cost grows with the size of a field, not its
// square.
#include "FuzzCheck.h"
#include "LinearCost.h"
#include "messages/HeaderExtraction.h"
#include "messages/HeaderIdentity.h"
#include "messages/MessageTable.h"
#include "messages/RowBuilder.h"
#include "util/WireText.h"

#include <QCoreApplication>

namespace {

// "12:<1@example>1:a..." read back into its four values; nothing when the
// key is not exactly that.
std::optional<QStringList> ReadKey(QStringView key)
{
    QStringList values;
    for (int i = 0; i < 4; ++i) {
        const qsizetype colon = key.indexOf(QLatin1Char(':'));
        bool isNumber = false;
        const qsizetype length = colon < 0 ? -1 : key.first(colon).toLongLong(&isNumber);
        if (!isNumber || length < 0 || colon + 1 + length > key.size())
            return std::nullopt;
        values.append(key.sliced(colon + 1, length).toString());
        key = key.sliced(colon + 1 + length);
    }
    return key.isEmpty() ? std::optional<QStringList>(values) : std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv); // the table's timer needs it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const QString text = DecodeWireText(bytes);
    const QString key = HeaderIdentityKey(text);

    // The connection decodes a status line that ends in a bare line feed
    // apart from the rest.
    const qsizetype statusEnd = bytes.indexOf('\n');
    if (statusEnd >= 0)
        FUZZ_CHECK(DecodeWireText(bytes.first(statusEnd + 1)) + DecodeWireText(bytes.sliced(statusEnd + 1)) == text,
                   "a reply decodes otherwise in two parts");

    MessageTable table;
    RowBuilder builder;
    builder.AddListed(table, {1, qint64(size), {}});
    builder.AddTopReply(table, 1, bytes.toByteArray());
    FUZZ_CHECK(HeaderIdentityKey(table.StoredText(1)) == key, "the stored row has another identity than its reply");

    const QByteArrayView header = HeaderSection(bytes);
    if (header.endsWith("\r\n\r\n")) {
        const QByteArray headerOnly = header.toByteArray() + ".\r\n";
        FUZZ_CHECK(HeaderIdentityKey(DecodeWireText(headerOnly)) == key, "TOP n 0 has another identity");
        const QByteArray added = header.chopped(2).toByteArray() + "X-UIDL: neu\r\n\r\n.\r\n";
        FUZZ_CHECK(HeaderIdentityKey(DecodeWireText(added)) == key, "a field added at the end changed the identity");
    }

    const HeaderFields fields = ReadHeaderFields(text);
    if (!fields.messageId || fields.messageId->isEmpty()) {
        FUZZ_CHECK(key.isEmpty(), "an identity without a Message-ID");
    } else {
        const std::optional<QStringList> values = ReadKey(key);
        FUZZ_CHECK(values.has_value(), "the key does not read back");
        FUZZ_CHECK(values->at(0) == *fields.messageId && values->at(1) == fields.from.value_or(QString())
                       && values->at(2) == fields.date.value_or(QString())
                       && values->at(3) == fields.subject.value_or(QString()),
                   "the key holds other values than the header");
    }

    linear_cost::Check(data, size, QStringLiteral("Message-ID: <1@x>\r\nFrom: a@b.example\r\n"),
                       {QStringLiteral("Message-ID"), QStringLiteral("Subject"), QStringLiteral("Date")},
                       [](const QString& reply) { HeaderIdentityKey(reply); });
    return 0;
}
