#pragma once

#include "spam/TokenStore.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <shared_mutex>

// A token and how strongly it speaks for spam (0 to 1).
struct TokenWeight {
    QString token;
    double spamminess = 0.5;
};

// The learning filter: Robinson's estimate of each token's spamminess from
// the counts the user taught, combined with Fisher's inverse chi-square into
// a score from 0 (wanted) to 100 (spam). It only ever learns what the user
// says, and only marks; it never deletes.
//
// The counts live in a TokenStore and, for scoring a whole listing without
// asking the database, in memory as well. Scoring and learning may run on
// any thread: the counts in memory are read and changed under a lock, held
// only while they change, and the steps on the database one at a time, in
// the order they were asked for.
class SpamFilter
{
public:
    // Robinson's constants as the well-known statistical filters use them:
    // the assumed spamminess of a token seen little (robx), the strength of
    // that assumption (robs), and how far from 0.5 a token must be to count.
    static constexpr double UnknownTokenSpamminess = 0.52;
    static constexpr double AssumptionStrength = 0.0178;
    static constexpr double MinimumDeviation = 0.375;
    // Scores mean something only after this many messages of each kind.
    static constexpr int MessagesBeforeScoring = 10;

    explicit SpamFilter(const QString& databasePath);

    // The database in the user's data folder.
    static QString DefaultDatabasePath();

    // A failure not yet reported (opening, a learning step, undo, reset);
    // each one is given out once.
    std::optional<TokenStoreFailure> TakeFailure();

    bool IsAvailable() const { return store_.IsOpen(); }
    TokenCounts LearnedMessages() const;
    bool CanScore() const;

    // 0 to 100; nothing before enough was learned.
    std::optional<int> Score(const QStringList& tokens) const;
    // The same from the tokens' hashes (MessageTokenHashes), each once.
    std::optional<int> Score(const QList<quint64>& tokenHashes) const;
    // The tokens that weighed most in the score, strongest first.
    QList<TokenWeight> StrongestTokens(const QStringList& tokens, int count = 5) const;

    // One learning step each; false when it failed (nothing changed then).
    bool Learn(const QList<MessageToLearn>& messages, bool spam);
    // A learning step asked for now and learned later on another thread:
    // undo and reset wait until it is done, so that they take back what was
    // asked for before them.
    void ExpectStep();
    void ExpectedStepDone();
    bool CanUndo() const { return store_.CanUndo(); }
    bool UndoLastStep();
    bool Reset();
    // A thread other than the filter's own that learned ends with this.
    void EndOfThread() { store_.CloseThreadConnection(); }

    // Robinson's estimate from a token's counts and the message counts.
    static double Spamminess(const TokenCounts& token, const TokenCounts& messages);
    // Fisher's combination of the spamminess of the tokens that count.
    static double Combine(const QList<double>& spamminess);

private:
    // The spamminess of the token, when it counts (far enough from 0.5).
    std::optional<double> Significance(quint64 tokenHash) const;
    bool CanScoreLocked() const;
    void Apply(const TokenStore::Changes& changes);
    void Report(const std::optional<TokenStoreFailure>& failure);
    void WaitForExpectedSteps();

    TokenStore store_;
    // The counts by TokenHash: a listing scores every row, and hashing a
    // token costs less than making its text.
    QHash<quint64, TokenCounts> tokens_;
    TokenCounts messages_;
    std::optional<TokenStoreFailure> unreported_;
    mutable std::shared_mutex countsLock_; // over tokens_, messages_ and unreported_
    std::mutex storeLock_;                 // one step on the database at a time
    std::mutex expectedLock_;
    std::condition_variable expectedDone_;
    int expectedSteps_ = 0;
};

// The failure in the words of the program's messages.
QString SpamFilterFailureText(const TokenStoreFailure& failure);
