/*
 * Scores messages by their tokens against learned counts of spam and wanted messages, and learns,
 * undoes or resets through a TokenStore. The counts are read from the store once into memory,
 * keyed by TokenHash, and Apply keeps them in step after each store change that succeeds.
 * storeLock_ orders changes to the store. countsLock_ is shared for reading the counts and
 * exclusive for Apply, Reset and the failure slot. UndoLastStep and Reset first wait until every
 * step announced by ExpectStep has been marked done.
 */
#include "SpamFilter.h"

#include "util/ProgramInfo.h"

#include "spam/SpamTokens.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// The context of these texts in the translation (translations/).
struct SpamFilterTexts
{
    Q_DECLARE_TR_FUNCTIONS(SpamFilterTexts)
};

// The probability that a chi-square value this large or larger comes by
// chance, for an even number of degrees of freedom.
double InverseChiSquare(double chi, int degreesOfFreedom)
{
    // Sums e^-h·h^i/i! for i below half the degrees of freedom, with h = chi/2. Example: chi 4
    // with 4 degrees gives h 2, terms 0.135 and 0.271, and a sum of 0.406.
    const double half = chi / 2.0;
    double term = std::exp(-half);
    double sum = term;
    for (int i = 1; i < degreesOfFreedom / 2; ++i) {
        term *= half / i;
        sum += term;
    }
    // Rounding can carry the sum a little past 1; the cap keeps it a probability.
    return std::min(sum, 1.0);
}

} // namespace

SpamFilter::SpamFilter(const QString& databasePath)
    : store_(databasePath)
    , unreported_(store_.OpeningFailure())
{
    const QHash<QString, TokenCounts> stored = store_.ReadTokens();
    tokens_.reserve(stored.size());
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        tokens_.insert(TokenHash(it.key()), *it);
    messages_ = store_.ReadMessageCounts();
}

QString SpamFilter::DefaultDatabasePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("spamfilter.sqlite"));
}

std::optional<TokenStoreFailure> SpamFilter::TakeFailure()
{
    const std::unique_lock lock(countsLock_);
    // Each failure is handed out once; the next call gets nothing until a new failure is reported.
    return std::exchange(unreported_, std::nullopt);
}

void SpamFilter::Report(const std::optional<TokenStoreFailure>& failure)
{
    const std::unique_lock lock(countsLock_);
    // An empty report leaves a failure that has not been taken yet in place.
    if (failure)
        unreported_ = failure;
}

TokenCounts SpamFilter::LearnedMessages() const
{
    const std::shared_lock lock(countsLock_);
    return messages_;
}

bool SpamFilter::CanScore() const
{
    const std::shared_lock lock(countsLock_);
    return CanScoreLocked();
}

bool SpamFilter::CanScoreLocked() const
{
    return IsAvailable() && messages_.spam >= MessagesBeforeScoring && messages_.wanted >= MessagesBeforeScoring;
}

double SpamFilter::Spamminess(const TokenCounts& token, const TokenCounts& messages)
{
    // Each count is taken relative to the learned messages of its kind. The max with 1 avoids
    // dividing by zero before anything of that kind was learned.
    const double spamRatio = double(token.spam) / double(std::max<qint64>(messages.spam, 1));
    const double wantedRatio = double(token.wanted) / double(std::max<qint64>(messages.wanted, 1));
    if (spamRatio + wantedRatio <= 0.0)
        return UnknownTokenSpamminess;
    const double estimate = spamRatio / (spamRatio + wantedRatio);
    const double seen = double(token.spam + token.wanted);
    // Pulls the estimate toward UnknownTokenSpamminess, more strongly the fewer times the token
    // was seen. Example: spam 3, wanted 0, messages 10 and 10 give an estimate of 1.0, weighted by
    // seen 3 against AssumptionStrength.
    return (AssumptionStrength * UnknownTokenSpamminess + seen * estimate) / (AssumptionStrength + seen);
}

double SpamFilter::Combine(const QList<double>& spamminess)
{
    // With no significant token the score is the middle: 0.5, that is 50.
    if (spamminess.isEmpty())
        return 0.5;
    double spamLogs = 0.0;
    double wantedLogs = 0.0;
    for (const double f : spamminess) {
        // Tokens near 1 make spamLogs strongly negative, which gives a large chi, a small tail
        // probability and spam near 1. wantedLogs does the same for tokens near 0.
        spamLogs += std::log(1.0 - f);
        wantedLogs += std::log(f);
    }
    const int degreesOfFreedom = 2 * int(spamminess.size());
    const double spam = 1.0 - InverseChiSquare(-2.0 * spamLogs, degreesOfFreedom);
    const double wanted = 1.0 - InverseChiSquare(-2.0 * wantedLogs, degreesOfFreedom);
    // Gives 0.5 when both sides are equally strong. Example: spam 0.9 and wanted 0.1 give 0.9.
    return (1.0 + spam - wanted) / 2.0;
}

// Reads tokens_ and messages_ without a lock of its own, so its callers hold countsLock_.
std::optional<double> SpamFilter::Significance(quint64 tokenHash) const
{
    const auto counts = tokens_.constFind(tokenHash);
    if (counts == tokens_.cend())
        return std::nullopt; // never learned: robx, too near the middle to count
    const double f = Spamminess(*counts, messages_);
    // Tokens less than MinimumDeviation from 0.5 are left out.
    return std::abs(f - 0.5) >= MinimumDeviation ? std::optional<double>(f) : std::nullopt;
}

std::optional<int> SpamFilter::Score(const QStringList& tokens) const
{
    QList<quint64> hashes;
    hashes.reserve(tokens.size());
    for (const QString& token : tokens)
        hashes.append(TokenHash(token));
    return Score(hashes);
}

std::optional<int> SpamFilter::Score(const QList<quint64>& tokenHashes) const
{
    const std::shared_lock lock(countsLock_);
    if (!CanScoreLocked())
        return std::nullopt;
    QList<double> spamminess;
    for (const quint64 hash : tokenHashes) {
        if (const std::optional<double> f = Significance(hash))
            spamminess.append(*f);
    }
    // Example: a combined 0.734 gives 73.
    return int(std::lround(Combine(spamminess) * 100.0));
}

QList<TokenWeight> SpamFilter::StrongestTokens(const QStringList& tokens, int count) const
{
    const std::shared_lock lock(countsLock_);
    QList<TokenWeight> significant;
    for (const QString& token : tokens) {
        if (const std::optional<double> f = Significance(TokenHash(token)))
            significant.append({token, *f});
    }
    // Strongest means farthest from 0.5 on either side; the stable sort keeps the input order
    // among equal tokens.
    std::stable_sort(significant.begin(), significant.end(), [](const TokenWeight& a, const TokenWeight& b) {
        return std::abs(a.spamminess - 0.5) > std::abs(b.spamminess - 0.5);
    });
    // Fewer than count are returned when fewer tokens are significant.
    return significant.mid(0, count);
}

void SpamFilter::Apply(const TokenStore::Changes& changes)
{
    for (auto it = changes.tokens.cbegin(); it != changes.tokens.cend(); ++it) {
        const quint64 hash = TokenHash(it.key());
        TokenCounts& counts = tokens_[hash];
        counts.spam += it->spam;
        counts.wanted += it->wanted;
        // A token whose counts the changes bring back to zero is removed, not kept as an empty
        // entry.
        if (counts == TokenCounts {})
            tokens_.remove(hash);
    }
    messages_.spam += changes.messages.spam;
    messages_.wanted += changes.messages.wanted;
}

bool SpamFilter::Learn(const QList<MessageToLearn>& messages, bool spam)
{
    // The store is written before memory, under storeLock_ only. A failed write leaves the counts
    // unchanged, and scoring goes on under the shared lock meanwhile.
    const std::lock_guard store(storeLock_);
    const TokenStore::Outcome changes = store_.Learn(messages, spam);
    if (!changes) {
        // Kept for TakeFailure to report.
        Report(store_.LastFailure());
        return false;
    }
    const std::unique_lock lock(countsLock_);
    Apply(*changes);
    return true;
}

void SpamFilter::ExpectStep()
{
    const std::lock_guard guard(expectedLock_);
    ++expectedSteps_;
}

void SpamFilter::ExpectedStepDone()
{
    {
        const std::lock_guard guard(expectedLock_);
        --expectedSteps_;
    }
    // Notified after the lock is released; the waiter checks the count again.
    expectedDone_.notify_all();
}

void SpamFilter::WaitForExpectedSteps()
{
    std::unique_lock guard(expectedLock_);
    // A count below zero lets the waiter through as well.
    expectedDone_.wait(guard, [this] { return expectedSteps_ <= 0; });
}

bool SpamFilter::UndoLastStep()
{
    WaitForExpectedSteps();
    const std::lock_guard store(storeLock_);
    const TokenStore::Outcome changes = store_.UndoLastStep();
    if (!changes) {
        Report(store_.LastFailure());
        return false;
    }
    const std::unique_lock lock(countsLock_);
    Apply(*changes);
    return true;
}

bool SpamFilter::Reset()
{
    WaitForExpectedSteps();
    const std::lock_guard store(storeLock_);
    if (!store_.Reset()) {
        Report(store_.LastFailure());
        return false;
    }
    const std::unique_lock lock(countsLock_);
    // The counts are cleared only once the store has been reset.
    tokens_.clear();
    messages_ = {};
    return true;
}

QString SpamFilterFailureText(const TokenStoreFailure& failure)
{
    switch (failure.kind) {
    case TokenStoreFailure::Damaged:
        return SpamFilterTexts::tr("Die Datenbank des Spamfilters \"%1\" war beschädigt. Sie wurde nach \"%2\" "
                                   "verschoben, und der Spamfilter beginnt neu.")
            .arg(QDir::toNativeSeparators(failure.path), QDir::toNativeSeparators(failure.movedTo));
    case TokenStoreFailure::CannotWrite:
        return SpamFilterTexts::tr("Der Spamfilter konnte nicht lernen: Die Datenbank \"%1\" lässt sich nicht "
                                   "ändern (%2). Es wurde nichts verändert.")
            .arg(QDir::toNativeSeparators(failure.path), failure.detail);
    case TokenStoreFailure::CannotOpen:
    // Any other kind gets the CannotOpen text.
    default:
        //: %1 the database file, %2 the reason, %3 the program's name
        return SpamFilterTexts::tr("Die Datenbank des Spamfilters \"%1\" lässt sich nicht öffnen (%2). "
                                   "%3 arbeitet ohne Spam-Werte weiter.")
            .arg(QDir::toNativeSeparators(failure.path), failure.detail, ProgramName());
    }
}
