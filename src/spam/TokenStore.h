#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

class QSqlDatabase;
class QThread;

// Why the learning filter's database cannot serve.
struct TokenStoreFailure {
    enum Kind {
        CannotOpen,  // the file or its folder cannot be opened or made
        Damaged,     // not a database of ours: moved aside, a new one started
        CannotWrite, // a learning step failed and was taken back
    };
    Kind kind = CannotOpen;
    QString path;
    QString movedTo; // where a damaged file went
    QString detail;  // the database's own words
};

// How many learned messages of each kind contain a token (or, for the whole
// store, how many messages were learned).
struct TokenCounts {
    qint64 spam = 0;
    qint64 wanted = 0;
    bool operator==(const TokenCounts&) const = default;
};

struct MessageToLearn {
    QByteArray key;     // LearningKey of the message
    QStringList tokens; // MessageTokens of the message
};

// The learning filter's memory: token counts and which message was learned
// as what, in an SQLite database (WAL). Every learning step is one
// transaction and is kept in a journal, so steps can be undone one after the
// other, back to the state before them exactly.
//
// A message learned as the kind it already has counts once; learned as the
// other kind, its earlier counts are taken back first.
class TokenStore
{
public:
    // Opens or makes the database at `path`. A file that is not a database
    // is moved aside, never overwritten, and a new one started; Failure()
    // says so.
    explicit TokenStore(const QString& path);
    ~TokenStore();
    TokenStore(const TokenStore&) = delete;
    TokenStore& operator=(const TokenStore&) = delete;

    bool IsOpen() const { return open_; }
    // Closes the calling thread's own connection, if it made one; a thread
    // other than the store's own that used the store calls it before it
    // ends. SQLite connections serve the thread that made them.
    void CloseThreadConnection();
    // What went wrong while opening; nothing when all went well.
    const std::optional<TokenStoreFailure>& OpeningFailure() const { return openingFailure_; }

    // Every token with its counts, and the number of messages of each kind.
    QHash<QString, TokenCounts> ReadTokens() const;
    TokenCounts ReadMessageCounts() const;

    // Changes in counts a step made, for a copy of the counts kept in memory.
    struct Changes {
        QHash<QString, TokenCounts> tokens; // differences
        TokenCounts messages;               // differences
    };
    using Outcome = std::optional<Changes>; // nothing: the step failed, nothing changed

    Outcome Learn(const QList<MessageToLearn>& messages, bool spam);
    Outcome UndoLastStep();
    bool CanUndo() const;
    bool Reset();
    // The failure of the last Learn, UndoLastStep or Reset that failed.
    const std::optional<TokenStoreFailure>& LastFailure() const { return lastFailure_; }

private:
    bool OpenDatabase();
    bool MakeTables();
    QString MoveDamagedFileAside(); // the new name, empty when it cannot be moved
    bool Fail(const QString& detail);
    // Runs `work` in one transaction, then applies the token changes it
    // counted; takes everything back when any of it fails.
    Outcome InTransaction(const std::function<bool(QSqlDatabase&, Changes&)>& work);
    bool ApplyTokenChanges(const QHash<QString, TokenCounts>& changes);
    int LastStep() const;
    // The connection of the calling thread, made on its first use.
    QSqlDatabase Database() const;
    QString ThreadConnectionName() const;

    QString path_;
    QString connectionName_;
    QThread* ownThread_;
    mutable std::mutex threadConnectionsLock_;
    mutable QStringList threadConnections_;
    bool open_ = false;
    std::optional<TokenStoreFailure> openingFailure_;
    std::optional<TokenStoreFailure> lastFailure_;
};
