#include "ProviderVerdict.h"

#include "messages/HeaderExtraction.h"
#include "messages/RowJudgement.h"

#include <QHostAddress>
#include <QRegularExpression>

#include <libpsl.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A field split at its first colon: the name, and the value without the
// blanks around it.
struct NamedField {
    QString name;
    QString value;
    QString whole;
};

// Only Received, Authentication-Results and the X- fields can matter; the
// others are passed over without copying them apart.
std::optional<NamedField> SplitField(QStringView field)
{
    const qsizetype colon = field.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return std::nullopt;
    const QStringView name = field.left(colon).trimmed();
    if (!name.startsWith(QLatin1String("x-"), Qt::CaseInsensitive)
        && name.compare(QLatin1String("Received"), Qt::CaseInsensitive) != 0
        && name.compare(QLatin1String("Authentication-Results"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return NamedField {name.toString(), field.mid(colon + 1).trimmed().toString(), field.toString()};
}

bool NameIs(const NamedField& field, QLatin1StringView name)
{
    return field.name.compare(name, Qt::CaseInsensitive) == 0;
}

// The text without RFC 5322 comments (nested parentheses, backslash quotes):
// a comment in a Received field may say "by" too.
QString WithoutComments(const QString& text)
{
    QString result;
    result.reserve(text.size());
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (depth > 0 && c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')') && depth > 0) {
            --depth;
            result += QLatin1Char(' ');
        } else if (depth == 0) {
            result += c;
        }
    }
    return result;
}

// A word of a Received field, or one of its comments (the text inside the
// outer parentheses).
struct StampItem {
    QString text;
    bool comment = false;
};

// The items of a Received field up to the ";" before its date: words split
// at blanks, comments in parentheses (nested, with backslash quotes) and
// quoted strings inside words.
std::vector<StampItem> StampItems(QStringView value)
{
    std::vector<StampItem> items;
    QString word;
    const auto endWord = [&] {
        if (!word.isEmpty())
            items.push_back({std::exchange(word, QString()), false});
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char(';')) {
            break;
        } else if (c.isSpace()) {
            endWord();
        } else if (c == QLatin1Char('(')) {
            endWord();
            QString comment;
            int depth = 1;
            for (++i; i < value.size(); ++i) {
                const QChar inner = value.at(i);
                if (inner == QLatin1Char('\\') && i + 1 < value.size()) {
                    comment += value.at(++i);
                    continue;
                }
                if (inner == QLatin1Char('('))
                    ++depth;
                else if (inner == QLatin1Char(')') && --depth == 0)
                    break;
                comment += inner;
            }
            items.push_back({comment, true});
        } else if (c == QLatin1Char('"')) {
            word += c;
            for (++i; i < value.size() && value.at(i) != QLatin1Char('"'); ++i) {
                if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size())
                    ++i;
                word += value.at(i);
            }
            word += QLatin1Char('"');
        } else {
            word += c;
        }
    }
    endWord();
    return items;
}

// What a Received field says of a hop (RFC 5321 section 4.4, RFC 5322
// section 3.6.7): clauses of a keyword and a value, "from" first, then
// "by", "via", "with", "id", "for", comments anywhere. The comment after
// the from value is the TCP-info: the name the receiving host found for the
// sender and the address the message came from. A sender that greets as
// "by" makes "from by (unknown [...]) by mx.example": the keyword is read
// where a keyword stands.
struct ReceivedStamp {
    QString byHost;   // lower case, without a final dot; empty when none
    QString fromHost; // as the sender named itself
    QString tcpInfo;  // the comment after it, if any
};

QString HostName(QString host)
{
    host = host.toLower();
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host;
}

ReceivedStamp ReadStamp(QStringView value)
{
    const std::vector<StampItem> items = StampItems(value);
    ReceivedStamp stamp;
    const auto nextWord = [&](size_t from) {
        while (from < items.size() && items[from].comment)
            ++from;
        return from;
    };
    for (size_t keyword = nextWord(0); keyword < items.size();) {
        const size_t word = nextWord(keyword + 1);
        if (word >= items.size())
            break;
        const QString& name = items[keyword].text;
        if (name.compare(QLatin1String("by"), Qt::CaseInsensitive) == 0) {
            stamp.byHost = HostName(items[word].text);
            break;
        }
        if (name.compare(QLatin1String("from"), Qt::CaseInsensitive) == 0) {
            stamp.fromHost = items[word].text;
            if (word + 1 < items.size() && items[word + 1].comment)
                stamp.tcpInfo = items[word + 1].text;
        }
        keyword = nextWord(word + 1);
    }
    return stamp;
}

// Internal hops name no domain: an address ("[10.0.0.1]", "2002:a05::1") or
// a name without a dot ("localhost", "mailstore").
bool DecidesNothing(const QString& host)
{
    if (host.isEmpty() || host.startsWith(QLatin1Char('[')) || !host.contains(QLatin1Char('.')))
        return true;
    return !QHostAddress(host).isNull();
}

// "[192.0.2.1]", "[IPv6:2001:db8::1]" or a bare address; null otherwise.
QHostAddress AddressIn(QString word)
{
    if (word.startsWith(QLatin1Char('[')) && word.endsWith(QLatin1Char(']')))
        word = word.mid(1, word.size() - 2);
    if (word.startsWith(QLatin1String("IPv6:"), Qt::CaseInsensitive))
        word = word.mid(5);
    return QHostAddress(word);
}

// Addresses no host on the internet has: the provider's own network.
bool IsInternalAddress(const QHostAddress& address)
{
    static const QList<QPair<QHostAddress, int>> networks = {
        QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),
        QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),
        QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16")),
        QHostAddress::parseSubnet(QStringLiteral("100.64.0.0/10")),
    };
    if (address.isLoopback() || address.isLinkLocal() || address.isSiteLocal() || address.isUniqueLocalUnicast())
        return true;
    return std::any_of(networks.begin(), networks.end(),
                       [&](const auto& network) { return address.isInSubnet(network); });
}

// Where a hop took the message from, as far as its receiving host saw it.
enum class Source {
    Unknown,  // no from clause, or a name while the provider is not yet known
    Inside,   // the provider's own network or hosts
    Outside,  // the internet: this hop is the hand-over
};

// The name the receiving host found for the sender (TCP-info, "name
// [address]") decides, else the address it came from; only without TCP-info
// the name the sender gave itself. `domainOf` gives a name's registrable
// domain.
template <typename DomainOf>
Source SourceOf(const ReceivedStamp& hop, const QString& providerDomain, DomainOf&& domainOf)
{
    const auto byName = [&](const QString& name) {
        if (!name.contains(QLatin1Char('.')))
            return Source::Inside; // "localhost", "filter": a host inside
        if (providerDomain.isEmpty())
            return Source::Unknown;
        return domainOf(name) == providerDomain ? Source::Inside : Source::Outside;
    };
    const auto byAddress = [](const QHostAddress& address) {
        return IsInternalAddress(address) ? Source::Inside : Source::Outside;
    };
    QString name;
    QHostAddress address;
    const QStringList words = hop.tcpInfo.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size() && i < 3; ++i) {
        const QHostAddress inWord = AddressIn(words.at(i));
        if (!inWord.isNull()) {
            address = inWord;
            break;
        }
        if (i == 0) // "user@name" is how some hosts write an ident answer
            name = HostName(words.at(i).section(QLatin1Char('@'), -1));
    }
    if (!address.isNull())
        return name.contains(QLatin1Char('.')) ? byName(name) : byAddress(address);
    if (hop.fromHost.isEmpty())
        return Source::Unknown;
    if (const QHostAddress given = AddressIn(hop.fromHost); !given.isNull())
        return byAddress(given);
    return byName(HostName(hop.fromHost));
}

QString FirstWord(const QString& value)
{
    static const QRegularExpression separators(QStringLiteral(R"([\s,;\[]+)"));
    return value.section(separators, 0, 0, QString::SectionSkipEmpty);
}

bool IsYes(const QString& word)
{
    return word.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

// Microsoft's spam confidence level, 5 and above is spam (-1 means the
// organisation trusts the sender).
bool SclSaysSpam(const QString& value)
{
    bool isNumber = false;
    const int level = value.trimmed().toInt(&isNumber);
    return isNumber && level >= 5;
}

// "CIP:1.2.3.4;CTRY:;LANG:de;SCL:5;SRV:;IPV:NLI;SFV:SPM;..."
bool ForefrontSaysSpam(const QString& value)
{
    const QStringList entries = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        const QString key = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        const QString setting = entry.section(QLatin1Char(':'), 1).trimmed();
        if (key.compare(QLatin1String("SCL"), Qt::CaseInsensitive) == 0 && SclSaysSpam(setting))
            return true;
        if (key.compare(QLatin1String("SFV"), Qt::CaseInsensitive) == 0
            && setting.compare(QLatin1String("SPM"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Rspamd: "default: True [16.20 / 15.00]; ..." (the action may follow the
// name without a blank).
bool SpamdResultSaysSpam(const QString& value)
{
    static const QRegularExpression defaultVerdict(QStringLiteral(R"(^\s*default\s*:\s*(\w+))"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = defaultVerdict.match(value);
    return match.hasMatch() && match.captured(1).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// RFC 8601: "authserv-id; method=result (comment) property=value; ...". True
// when a dmarc result is "fail".
bool DmarcFailed(const QString& value)
{
    const QStringList results = WithoutComments(value).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < results.size(); ++i) {
        const QString methodAndResult = FirstWord(results.at(i).trimmed());
        const QString method = methodAndResult.section(QLatin1Char('='), 0, 0).trimmed();
        const QString result = methodAndResult.section(QLatin1Char('='), 1).trimmed();
        if (method.compare(QLatin1String("dmarc"), Qt::CaseInsensitive) == 0
            && result.compare(QLatin1String("fail"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The fields a verdict is read from (or shown with); false for any other.
bool ReadVerdictField(const NamedField& field, ProviderVerdict& verdict)
{
    using L = QLatin1StringView;
    if (NameIs(field, L("X-Spam-Flag")) || NameIs(field, L("X-Spam-Status")) || NameIs(field, L("X-Spam"))) {
        verdict.spam |= IsYes(FirstWord(field.value));
    } else if (NameIs(field, L("X-Spamd-Result"))) {
        verdict.spam |= SpamdResultSaysSpam(field.value);
    } else if (NameIs(field, L("X-Forefront-Antispam-Report"))) {
        verdict.spam |= ForefrontSaysSpam(field.value);
    } else if (NameIs(field, L("X-MS-Exchange-Organization-SCL"))) {
        verdict.spam |= SclSaysSpam(field.value);
    } else if (NameIs(field, L("Authentication-Results"))) {
        verdict.dmarcFailed |= DmarcFailed(field.value);
    } else if (!NameIs(field, L("X-Spam-Score")) && !NameIs(field, L("X-Spam-Level"))
               && !NameIs(field, L("X-Rspamd-Score"))) {
        return false;
    }
    return true;
}

} // namespace

QString ProviderVerdict::Text() const
{
    RowJudgement judgement;
    judgement.providerSpam = spam;
    judgement.dmarcFailed = dmarcFailed;
    return judgement.ProviderText();
}

void ProviderVerdictReader::PslDeleter::operator()(psl_ctx_st* context) const
{
    psl_free(context);
}

ProviderVerdictReader::ProviderVerdictReader()
    : suffixes_(psl_latest(nullptr)) // the system's list, or the one built in
{
}

ProviderVerdictReader::~ProviderVerdictReader() = default;

QString ProviderVerdictReader::RegistrableDomain(const QString& host) const
{
    const QByteArray name = host.toLower().toUtf8();
    const char* domain = suffixes_ ? psl_registrable_domain(suffixes_.get(), name.constData()) : nullptr;
    return domain ? QString::fromUtf8(domain) : QString::fromUtf8(name);
}

ProviderVerdict ProviderVerdictReader::Read(QStringView topReply) const
{
    std::vector<NamedField> fields;
    ForEachHeaderField(topReply, [&fields](QStringView text) {
        if (auto field = SplitField(text))
            fields.push_back(std::move(*field));
    });

    ProviderVerdict verdict;
    // The zone ends before the last of the provider's own hops: the one that
    // took the message over from the internet. A hop is the provider's own
    // while the hop above it came from inside; the first that came from
    // outside ends the walk, whatever the fields below it claim.
    qsizetype zoneEnd = -1;
    const auto domainOf = [this](const QString& host) { return RegistrableDomain(host); };
    for (qsizetype i = 0; i < qsizetype(fields.size()); ++i) {
        if (!NameIs(fields[i], QLatin1StringView("Received")))
            continue;
        const ReceivedStamp hop = ReadStamp(fields[i].value);
        if (!DecidesNothing(hop.byHost)) {
            const QString domain = RegistrableDomain(hop.byHost);
            if (verdict.providerDomain.isEmpty())
                verdict.providerDomain = domain;
            else if (domain != verdict.providerDomain)
                break;
        }
        if (!verdict.providerDomain.isEmpty())
            zoneEnd = i;
        if (SourceOf(hop, verdict.providerDomain, domainOf) == Source::Outside)
            break;
    }
    for (qsizetype i = 0; i < zoneEnd; ++i) {
        if (ReadVerdictField(fields[i], verdict))
            verdict.trustedFields << fields[i].whole;
    }
    return verdict;
}
