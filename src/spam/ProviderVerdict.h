#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

struct psl_ctx_st;

// What the receiving provider's own filters wrote into the header: the
// spam verdicts of SpamAssassin (also as amavis writes it), Rspamd and
// Microsoft's filters, and the dkim, spf and dmarc results of
// Authentication-Results (RFC 8601).
//
// Anyone can write these fields, and mailing lists pass earlier verdicts on,
// so only the provider's zone counts. The provider is the registrable domain
// (public suffix list) of the "by" host of the topmost Received field that
// names one. The zone runs from the top of the header down to the
// provider's own hops: each Received field (read by its grammar: "from"
// clause, "by" clause, comments) is the provider's while the hop above it
// came from inside the provider, and the first hop that came from outside
// (by the name or address the receiving host saw, not the name the sender
// gave) is the hand-over and ends the zone. Fields below it were written
// before and are ignored, also when they claim the provider's hosts.
// Received fields whose "by" host is an address or a name without a dot
// (internal hops) name no provider. A header without a provider's hop has
// no zone: nothing in it is trusted.
struct ProviderVerdict {
    QString providerDomain; // empty: no zone, nothing trusted
    bool spam = false;        // a trusted verdict says spam
    bool dmarcFailed = false; // a trusted Authentication-Results says dmarc=fail
    // The trusted verdict and authentication fields as they came (unfolded),
    // top first, for the preview.
    QStringList trustedFields;

    // "Spam", "DMARC fehlgeschlagen", both joined by ", ", or empty.
    QString Text() const;
};

// Reads verdicts from TOP replies. Holds the public suffix list, loaded once.
class ProviderVerdictReader
{
public:
    ProviderVerdictReader();
    ~ProviderVerdictReader();
    ProviderVerdictReader(const ProviderVerdictReader&) = delete;
    ProviderVerdictReader& operator=(const ProviderVerdictReader&) = delete;

    // `topReply` as ReadHeaderFields takes it: status line, header section
    // and perhaps body lines, which are not looked at.
    ProviderVerdict Read(QStringView topReply) const;

    // The registrable domain of a host name in lower case; the name itself
    // when it is a public suffix.
    QString RegistrableDomain(const QString& host) const;

private:
    struct PslDeleter {
        void operator()(psl_ctx_st* context) const;
    };
    std::unique_ptr<psl_ctx_st, PslDeleter> suffixes_;
};
