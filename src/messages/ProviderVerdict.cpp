#include "ProviderVerdict.h"

#include "messages/HeaderExtraction.h"
#include "messages/RowJudgement.h"

#include <QHostAddress>
#include <QRegularExpression>

#include <libpsl.h>

#include <optional>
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
std::optional<NamedField> SplitField(const QString& field)
{
    const qsizetype colon = field.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return std::nullopt;
    const QStringView name = QStringView(field).left(colon).trimmed();
    if (!name.startsWith(QLatin1String("x-"), Qt::CaseInsensitive)
        && name.compare(QLatin1String("Received"), Qt::CaseInsensitive) != 0
        && name.compare(QLatin1String("Authentication-Results"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return NamedField {name.toString(), field.mid(colon + 1).trimmed(), field};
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

// The host after "by" in a Received field's value, in lower case; empty when
// there is none.
QString ReceivedByHost(const QString& value)
{
    static const QRegularExpression blanks(QStringLiteral(R"([\s;]+)"));
    const QStringList words = WithoutComments(value).split(blanks, Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (words.at(i).compare(QLatin1String("by"), Qt::CaseInsensitive) == 0) {
            QString host = words.at(i + 1).toLower();
            while (host.endsWith(QLatin1Char('.')))
                host.chop(1);
            return host;
        }
    }
    return {};
}

// Internal hops name no domain: an address ("[10.0.0.1]", "2002:a05::1") or
// a name without a dot ("localhost", "mailstore").
bool DecidesNothing(const QString& host)
{
    if (host.isEmpty() || host.startsWith(QLatin1Char('[')) || !host.contains(QLatin1Char('.')))
        return true;
    return !QHostAddress(host).isNull();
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
        if (auto field = SplitField(text.toString()))
            fields.push_back(std::move(*field));
    });

    ProviderVerdict verdict;
    // The zone ends before the last Received field of the provider's run.
    qsizetype zoneEnd = -1;
    for (qsizetype i = 0; i < qsizetype(fields.size()); ++i) {
        if (!NameIs(fields[i], QLatin1StringView("Received")))
            continue;
        const QString host = ReceivedByHost(fields[i].value);
        if (DecidesNothing(host))
            continue;
        const QString domain = RegistrableDomain(host);
        if (verdict.providerDomain.isEmpty())
            verdict.providerDomain = domain;
        else if (domain != verdict.providerDomain)
            break;
        zoneEnd = i;
    }
    for (qsizetype i = 0; i < zoneEnd; ++i) {
        if (ReadVerdictField(fields[i], verdict))
            verdict.trustedFields << fields[i].whole;
    }
    return verdict;
}
