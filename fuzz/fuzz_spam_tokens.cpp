// The spam filter's tokens and their hashes from arbitrary TOP replies: the
// tokens learned and shown under "Warum?" (from the text), the hashes of
// scoring a listing (from the text, and from the bytes with the cells the
// table decoded) are the same set; each token once, in lower case, at most
// the first 2000; the learning key ignores the status line; the cost grows
// with the size of a field, not its square.
#include "FuzzCheck.h"
#include "LinearCost.h"
#include "messages/HeaderExtraction.h"
#include "messages/HeaderTextDecoder.h"
#include "spam/SpamTokens.h"
#include "util/WireText.h"

#include <QSet>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static HeaderTextDecoder decoder;
    const QByteArrayView bytes(data, qsizetype(size));
    const QString text = DecodeWireText(bytes);

    const QStringList tokens = MessageTokens(text, decoder);
    FUZZ_CHECK(tokens.size() <= 2000, "more tokens than are taken from a message");
    FUZZ_CHECK(QSet<QString>(tokens.begin(), tokens.end()).size() == tokens.size(), "a token twice");
    QList<quint64> expected;
    for (const QString& token : tokens) {
        FUZZ_CHECK(!token.isEmpty(), "an empty token");
        FUZZ_CHECK(std::none_of(token.begin(), token.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; }),
                   "a token not in lower case");
        expected.append(TokenHash(token));
    }
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    FUZZ_CHECK(MessageTokenHashes(QStringView(text), decoder) == expected, "hashes of the text differ from the tokens");
    FUZZ_CHECK(MessageTokenHashes(bytes, decoder) == expected, "hashes of the bytes differ from the tokens");

    // The judging thread has the sender and subject as the row's cells.
    const HeaderFields fields = ReadHeaderFields(DecodeWireText(HeaderSection(bytes)));
    DecodedHeader cells;
    if (fields.from)
        cells.sender = ExtractAddress(decoder.Decode(*fields.from));
    if (fields.subject)
        cells.subject = decoder.Decode(*fields.subject);
    FUZZ_CHECK(MessageTokenHashes(bytes, decoder, &cells) == expected, "hashes with the row's cells differ");

    const qsizetype statusEnd = text.indexOf(QStringLiteral("\r\n"));
    if (statusEnd >= 0)
        FUZZ_CHECK(LearningKey(QStringLiteral("+OK other") + text.mid(statusEnd)) == LearningKey(text),
                   "the learning key depends on the status line");

    linear_cost::Check(data, size, QStringLiteral("From: a@b.example\r\n"),
                       {QStringLiteral("Subject"), QStringLiteral("Received"), QStringLiteral("Content-Type"),
                        QStringLiteral("From")},
                       [](const QString& reply) {
                           MessageTokens(reply, decoder);
                           MessageTokenHashes(QStringView(reply), decoder);
                       });
    return 0;
}
