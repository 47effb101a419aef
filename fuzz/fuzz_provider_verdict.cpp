// The provider's verdict read from arbitrary TOP replies: the judging
// thread's reading of the header section agrees with the preview's reading
// of the whole reply, nothing is trusted without a provider, the input's
// fields never count below a hand-over from the internet and always above
// it, and the cost grows with the size of a field, not its square.
#include "FuzzCheck.h"
#include "LinearCost.h"
#include "messages/HeaderExtraction.h"
#include "spam/ProviderVerdict.h"
#include "util/WireText.h"

namespace {

bool Same(const ProviderVerdict& a, const ProviderVerdict& b)
{
    return a.providerDomain == b.providerDomain && a.spam == b.spam && a.dmarcFailed == b.dmarcFailed
        && a.trustedFields == b.trustedFields;
}

// The provider's own hop from inside and its hand-over from the internet.
const QString InsideHop = QStringLiteral("Received: from a (a [10.0.0.1]) by mx.provider.example\r\n");
const QString HandOver = QStringLiteral(
    "Received: from out.sender.example (out.sender.example [203.0.113.7]) by mx2.provider.example\r\n");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ProviderVerdictReader reader;
    const QByteArrayView bytes(data, qsizetype(size));
    const QString text = DecodeWireText(bytes);
    const ProviderVerdict verdict = reader.Read(text);

    const QString header = DecodeWireText(HeaderSection(bytes));
    FUZZ_CHECK(text.startsWith(header), "the header section decodes otherwise alone");
    FUZZ_CHECK(Same(reader.Read(header), verdict), "the header section gives another verdict than the reply");

    if (verdict.providerDomain.isEmpty())
        FUZZ_CHECK(verdict.trustedFields.isEmpty() && !verdict.spam && !verdict.dmarcFailed, "trusted without a provider");
    if (verdict.spam || verdict.dmarcFailed)
        FUZZ_CHECK(!verdict.trustedFields.isEmpty(), "a verdict without a trusted field");
    for (const QString& field : verdict.trustedFields)
        FUZZ_CHECK(field.size() <= 64 * 1024, "a trusted field longer than a field is read");
    FUZZ_CHECK(verdict.providerDomain == verdict.providerDomain.toLower(), "provider's domain not in lower case");

    // The input's header below a hand-over: written before the provider got
    // the message, whatever it claims; a verdict above the hand-over counts.
    const qsizetype statusEnd = text.indexOf(QStringLiteral("\r\n"));
    const QString below = statusEnd < 0 ? QString() : text.mid(statusEnd + 2);
    const ProviderVerdict forged =
        reader.Read(QStringLiteral("+OK\r\n") + InsideHop + QStringLiteral("X-Spam-Flag: YES\r\n") + HandOver + below);
    FUZZ_CHECK(forged.providerDomain == QStringLiteral("provider.example"), "the provider's hops not recognised");
    FUZZ_CHECK(forged.spam && !forged.dmarcFailed, "a field below the hand-over counted, or the one above not");
    FUZZ_CHECK(forged.trustedFields == QStringList {QStringLiteral("X-Spam-Flag: YES")},
               "a field below the hand-over trusted");

    linear_cost::Check(data, size, InsideHop, {QStringLiteral("Received"), QStringLiteral("Authentication-Results"),
                                               QStringLiteral("X-Forefront-Antispam-Report")},
                       [](const QString& reply) { reader.Read(reply); });
    return 0;
}
