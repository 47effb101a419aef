/*
 * Keeps the learning filter's token counts and learned messages in an SQLite file, and journals
 * every change so that steps can be undone. The constructor opens the file through OpenDatabase. A
 * Damaged failure makes it move the file and its -wal and -shm companions aside, then open once
 * more. Learn and UndoLastStep run inside InTransaction: their work writes the learned and journal
 * rows and gathers count differences in Changes, then ApplyTokenChanges adds those to tokens, and
 * all of it commits or rolls back together. Reads and steps go through Database(), which gives the
 * constructing thread the main connection and every other thread a cloned connection of its own,
 * listed for removal.
 */
#include "TokenStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <atomic>

namespace {

// SQLite's result codes for a file that is not a database, or a broken one.
const QString NotADatabase = QStringLiteral("26");
const QString Corrupt = QStringLiteral("11");

// The learned tokens of a message are kept with it, one a line, so that
// correcting and undoing take back exactly what was counted.
constexpr QChar TokenSeparator = QLatin1Char('\n');

// The tables, and a query that touches every column, so that a database of
// some other program is recognised as not ours.
const char* const Schema[] = {
    "CREATE TABLE IF NOT EXISTS tokens(token TEXT PRIMARY KEY, spam INTEGER NOT NULL, wanted INTEGER NOT NULL)"
    " WITHOUT ROWID",
    // Each learned message: spam (1) or wanted (0), its tokens, the step.
    "CREATE TABLE IF NOT EXISTS learned(message TEXT PRIMARY KEY, spam INTEGER NOT NULL, tokens TEXT NOT NULL,"
    " step INTEGER NOT NULL) WITHOUT ROWID",
    // For each step, what the messages it changed were before (spam NULL:
    // not learned before).
    "CREATE TABLE IF NOT EXISTS journal(step INTEGER NOT NULL, message TEXT NOT NULL, spam INTEGER, tokens TEXT,"
    " previous_step INTEGER, PRIMARY KEY(step, message)) WITHOUT ROWID",
};
const char* const SchemaProbe = "SELECT t.token, t.spam, t.wanted, l.message, l.spam, l.tokens, l.step, j.step,"
                                " j.message, j.spam, j.tokens, j.previous_step"
                                " FROM tokens t, learned l, journal j LIMIT 0";

// Adds sign (+1 or -1) to the spam or wanted count of each token. A token listed twice counts
// twice, and changes[token] makes a zero entry first. Example: tokens {"a","b"}, spam true, sign
// -1 gives a.spam = -1 and b.spam = -1.
void Count(QHash<QString, TokenCounts>& changes, const QStringList& tokens, bool spam, int sign)
{
    for (const QString& token : tokens) {
        TokenCounts& counts = changes[token];
        (spam ? counts.spam : counts.wanted) += sign;
    }
}

void CountMessage(TokenCounts& messages, bool spam, int sign)
{
    (spam ? messages.spam : messages.wanted) += sign;
}

QStringList SplitTokens(const QString& joined)
{
    // A message learned without tokens is stored as an empty string. Splitting that would give one
    // empty token, so it yields none.
    return joined.isEmpty() ? QStringList() : joined.split(TokenSeparator);
}

// A free name beside `path` for a damaged file: nothing is overwritten.
QString AsideName(const QString& path)
{
    // The stamp has whole seconds. If that name is taken, "-2", "-3" and so on are appended until
    // one is free.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = path + QStringLiteral(".beschaedigt-") + stamp;
    for (int i = 2; QFileInfo::exists(name); ++i)
        name = path + QStringLiteral(".beschaedigt-") + stamp + QLatin1Char('-') + QString::number(i);
    return name;
}

} // namespace

TokenStore::TokenStore(const QString& path)
    : path_(path)
    , connectionName_(QStringLiteral("token-store-%1").arg(quintptr(this), 0, 16))
    , ownThread_(QThread::currentThread())
{
    // If the folder cannot be made, open() below fails and the store reports CannotOpen.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (OpenDatabase())
        return;
    // Only a Damaged failure leads to moving the file; any other failure leaves the store closed.
    if (!openingFailure_ || openingFailure_->kind != TokenStoreFailure::Damaged)
        return;
    // Not ours or broken: keep it for the user, start a new one.
    TokenStoreFailure damaged = *openingFailure_;
    damaged.movedTo = MoveDamagedFileAside();
    if (damaged.movedTo.isEmpty()) {
        // It stays where it is, and the filter does without.
        openingFailure_->kind = TokenStoreFailure::CannotOpen;
        return;
    }
    // The path is free now, so this opening makes a new database. The Damaged report with movedTo
    // replaces the success only when it opened; otherwise openingFailure_ holds the second
    // failure.
    OpenDatabase();
    if (open_)
        openingFailure_ = damaged;
}

TokenStore::~TokenStore()
{
    // Connections of threads that never called CloseThreadConnection are removed here, then the
    // main one is closed and removed.
    for (const QString& name : std::as_const(threadConnections_))
        QSqlDatabase::removeDatabase(name); // of a thread that forgot to close it
    if (QSqlDatabase::contains(connectionName_)) {
        QSqlDatabase::database(connectionName_, false).close();
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

QString TokenStore::ThreadConnectionName() const
{
    // Numbered, not named by address: a thread's address may come again.
    static std::atomic<quint64> threadsSeen = 0;
    // threadsSeen and this thread_local are shared by all stores. Each thread gets its number on
    // its first call and keeps it, so the full name is unique per store and thread.
    thread_local const quint64 thread = ++threadsSeen;
    return connectionName_ + QStringLiteral("-thread-%1").arg(thread);
}

QSqlDatabase TokenStore::Database() const
{
    if (QThread::currentThread() == ownThread_)
        return QSqlDatabase::database(connectionName_, false);
    const QString name = ThreadConnectionName();
    if (!QSqlDatabase::contains(name)) {
        // The clone takes the main connection's driver and file name. The name is listed even if
        // opening fails, so the destructor or CloseThreadConnection still removes it.
        QSqlDatabase database = QSqlDatabase::cloneDatabase(connectionName_, name);
        if (database.open())
            QSqlQuery(database).exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // threadConnections_ is shared by all threads using the store and is changed only under
        // this lock.
        const std::lock_guard guard(threadConnectionsLock_);
        threadConnections_.append(name);
    }
    return QSqlDatabase::database(name, false);
}

void TokenStore::CloseThreadConnection()
{
    // The main connection lasts until the destructor.
    if (QThread::currentThread() == ownThread_)
        return;
    const QString name = ThreadConnectionName();
    {
        const std::lock_guard guard(threadConnectionsLock_);
        // A thread that never made a connection, or closed it already, leaves without touching the
        // database.
        if (!threadConnections_.removeOne(name))
            return;
    }
    // Closing and removing happen after the lock is released.
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

bool TokenStore::OpenDatabase()
{
    open_ = false;
    // On the second attempt, after MoveDamagedFileAside, the existing connection is reused with
    // the same path.
    QSqlDatabase database = QSqlDatabase::contains(connectionName_)
        ? QSqlDatabase::database(connectionName_, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    database.setDatabaseName(path_);
    if (!database.open()) {
        openingFailure_ = TokenStoreFailure {TokenStoreFailure::CannotOpen, path_, {}, database.lastError().text()};
        return false;
    }
    QSqlQuery query(database);
    const auto run = [&](const QString& statement) {
        if (query.exec(statement))
            return true;
        const QSqlError error = query.lastError();
        // A file can be a valid SQLite database with tables of these names but other columns.
        // CREATE TABLE IF NOT EXISTS passes over those, so only a failing SchemaProbe marks it
        // Damaged.
        const bool damaged = error.nativeErrorCode() == NotADatabase || error.nativeErrorCode() == Corrupt
            || statement == QLatin1String(SchemaProbe);
        openingFailure_ = TokenStoreFailure {damaged ? TokenStoreFailure::Damaged : TokenStoreFailure::CannotOpen,
                                             path_, {}, error.text()};
        // Closing on any failure frees the file so MoveDamagedFileAside can rename it.
        database.close();
        return false;
    };
    if (!run(QStringLiteral("PRAGMA journal_mode=WAL")) || !run(QStringLiteral("PRAGMA synchronous=NORMAL")))
        return false;
    for (const char* statement : Schema) {
        if (!run(QLatin1String(statement)))
            return false;
    }
    if (!run(QLatin1String(SchemaProbe)))
        return false;
    openingFailure_.reset();
    open_ = true;
    return true;
}

QString TokenStore::MoveDamagedFileAside()
{
    // The connection must let go of the file before it is renamed.
    QSqlDatabase::database(connectionName_, false).close();
    const QString aside = AsideName(path_);
    // If the main file cannot be renamed, its companions stay too, and the empty name tells the
    // constructor.
    if (!QFile::rename(path_, aside))
        return {};
    // SQLite's companions of the file go with it.
    for (const QString& companion : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        // A companion that fails to move is not reported.
        if (QFileInfo::exists(path_ + companion))
            QFile::rename(path_ + companion, aside + companion);
    }
    return aside;
}

// Returns false so callers can write return Fail(...). InTransaction checks lastFailure_ to keep
// this detail rather than overwrite it.
bool TokenStore::Fail(const QString& detail)
{
    lastFailure_ = TokenStoreFailure {TokenStoreFailure::CannotWrite, path_, {}, detail};
    return false;
}

QHash<QString, TokenCounts> TokenStore::ReadTokens() const
{
    QHash<QString, TokenCounts> tokens;
    if (!open_)
        return tokens;
    QSqlQuery query(Database());
    // Rows are read once, in order, so the driver need not keep earlier rows of a large table.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT token, spam, wanted FROM tokens")))
        return tokens;
    while (query.next())
        tokens.insert(query.value(0).toString(), {query.value(1).toLongLong(), query.value(2).toLongLong()});
    return tokens;
}

TokenCounts TokenStore::ReadMessageCounts() const
{
    TokenCounts counts;
    if (!open_)
        return counts;
    QSqlQuery query(Database());
    if (!query.exec(QStringLiteral("SELECT spam, COUNT(*) FROM learned GROUP BY spam")))
        return counts;
    // Grouping gives at most two rows; a kind with no learned messages stays 0.
    while (query.next())
        (query.value(0).toInt() ? counts.spam : counts.wanted) = query.value(1).toLongLong();
    return counts;
}

int TokenStore::LastStep() const
{
    QSqlQuery query(Database());
    // MAX over an empty journal is NULL, which toInt turns into 0, so the first step numbered by
    // Learn is 1.
    if (query.exec(QStringLiteral("SELECT MAX(step) FROM journal")) && query.next())
        return query.value(0).toInt();
    return 0;
}

bool TokenStore::CanUndo() const
{
    return open_ && LastStep() > 0;
}

bool TokenStore::ApplyTokenChanges(const QHash<QString, TokenCounts>& changes)
{
    QSqlQuery upsert(Database());
    // Adds the differences to an existing row, or inserts them as a new row. Example: a token at
    // (spam 3, wanted 1) with difference (-1, 0) becomes (2, 1).
    upsert.prepare(QStringLiteral("INSERT INTO tokens(token, spam, wanted) VALUES(?, ?, ?) ON CONFLICT(token)"
                                  " DO UPDATE SET spam = spam + excluded.spam, wanted = wanted + excluded.wanted"));
    bool taken = false; // some count went down: tokens may have reached nought
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        // Differences of two messages in one step can cancel, and then nothing is written.
        if (it->spam == 0 && it->wanted == 0)
            continue;
        taken |= it->spam < 0 || it->wanted < 0;
        upsert.addBindValue(it.key());
        upsert.addBindValue(it->spam);
        upsert.addBindValue(it->wanted);
        if (!upsert.exec())
            return Fail(upsert.lastError().text());
    }
    // A token no learned message has any more is gone, as if never learned.
    QSqlQuery prune(Database());
    // Only a decrease can bring a row to zero, so pruning runs only then.
    if (taken && !prune.exec(QStringLiteral("DELETE FROM tokens WHERE spam = 0 AND wanted = 0")))
        return Fail(prune.lastError().text());
    return true;
}

TokenStore::Outcome TokenStore::InTransaction(const std::function<bool(QSqlDatabase&, Changes&)>& work)
{
    // Cleared first, so LastFailure describes only this call.
    lastFailure_.reset();
    if (!open_)
        return std::nullopt;
    QSqlDatabase database = Database();
    if (!database.transaction()) {
        Fail(database.lastError().text());
        return std::nullopt;
    }
    Changes changes;
    // Work, then counts, then commit. Changes are returned only after the commit, so a copy kept
    // in memory changes only when the file did.
    if (!work(database, changes) || !ApplyTokenChanges(changes.tokens) || !database.commit()) {
        // A query failure inside work is already recorded by Fail; otherwise the database's error,
        // such as a failed commit, is used.
        if (!lastFailure_)
            Fail(database.lastError().text());
        database.rollback();
        return std::nullopt;
    }
    return changes;
}

TokenStore::Outcome TokenStore::Learn(const QList<MessageToLearn>& messages, bool spam)
{
    return InTransaction([&](QSqlDatabase& database, Changes& changes) {
        // One step number for every message of this call, read inside the transaction.
        const int step = LastStep() + 1;
        QSqlQuery find(database);
        find.prepare(QStringLiteral("SELECT spam, tokens, step FROM learned WHERE message = ?"));
        QSqlQuery journal(database);
        journal.prepare(QStringLiteral(
            "INSERT OR IGNORE INTO journal(step, message, spam, tokens, previous_step) VALUES(?, ?, ?, ?, ?)"));
        QSqlQuery keep(database);
        keep.prepare(
            QStringLiteral("INSERT OR REPLACE INTO learned(message, spam, tokens, step) VALUES(?, ?, ?, ?)"));
        for (const MessageToLearn& message : messages) {
            const QString key = QString::fromLatin1(message.key);
            find.addBindValue(key);
            if (!find.exec())
                return Fail(find.lastError().text());
            const bool known = find.next();
            // Nothing is journaled or counted for it. If every message is skipped, the step
            // commits with empty Changes and leaves no journal entry.
            if (known && find.value(0).toBool() == spam)
                continue; // learned so already: counts once
            journal.addBindValue(step);
            journal.addBindValue(key);
            // Kind, tokens and step before this step, or NULLs for a new message. INSERT OR IGNORE
            // keeps the first state written for a message within a step.
            journal.addBindValue(known ? find.value(0) : QVariant());
            journal.addBindValue(known ? find.value(1) : QVariant());
            journal.addBindValue(known ? find.value(2) : QVariant());
            if (!journal.exec())
                return Fail(journal.lastError().text());
            if (known) {
                // Learned the other way before: that is taken back.
                Count(changes.tokens, SplitTokens(find.value(1).toString()), !spam, -1);
                CountMessage(changes.messages, !spam, -1);
            }
            // The row's values are all read by now; finish releases it before find is bound again.
            find.finish();
            Count(changes.tokens, message.tokens, spam, +1);
            CountMessage(changes.messages, spam, +1);
            keep.addBindValue(key);
            keep.addBindValue(int(spam));
            keep.addBindValue(message.tokens.join(TokenSeparator));
            keep.addBindValue(step);
            if (!keep.exec())
                return Fail(keep.lastError().text());
        }
        return true;
    });
}

TokenStore::Outcome TokenStore::UndoLastStep()
{
    return InTransaction([&](QSqlDatabase& database, Changes& changes) {
        // The newest step. With an empty journal it is 0: nothing matches, and empty Changes are
        // returned.
        const int step = LastStep();
        QSqlQuery entries(database);
        entries.prepare(QStringLiteral("SELECT j.message, j.spam, j.tokens, j.previous_step, l.spam, l.tokens"
                                       " FROM journal j JOIN learned l ON l.message = j.message WHERE j.step = ?"));
        entries.addBindValue(step);
        if (!entries.exec())
            return Fail(entries.lastError().text());
        QSqlQuery forget(database);
        forget.prepare(QStringLiteral("DELETE FROM learned WHERE message = ?"));
        QSqlQuery restore(database);
        restore.prepare(QStringLiteral("UPDATE learned SET spam = ?, tokens = ?, step = ? WHERE message = ?"));
        while (entries.next()) {
            const QString key = entries.value(0).toString();
            const bool learnedSpam = entries.value(4).toBool();
            // Takes back what the message has counted now, as learned in this step.
            Count(changes.tokens, SplitTokens(entries.value(5).toString()), learnedSpam, -1);
            CountMessage(changes.messages, learnedSpam, -1);
            // A NULL earlier kind means the step learned it first, so it is forgotten entirely.
            if (entries.value(1).isNull()) {
                forget.addBindValue(key);
                if (!forget.exec())
                    return Fail(forget.lastError().text());
                continue;
            }
            const bool earlierSpam = entries.value(1).toBool();
            Count(changes.tokens, SplitTokens(entries.value(2).toString()), earlierSpam, +1);
            CountMessage(changes.messages, earlierSpam, +1);
            // Earlier kind, tokens and step come back, so a further undo finds the state it
            // journaled. Example: wanted at step 3, then spam at step 5; undoing 5 removes the
            // spam counts, adds the wanted ones and sets step 3.
            restore.addBindValue(int(earlierSpam));
            restore.addBindValue(entries.value(2));
            restore.addBindValue(entries.value(3));
            restore.addBindValue(key);
            if (!restore.exec())
                return Fail(restore.lastError().text());
        }
        QSqlQuery drop(database);
        drop.prepare(QStringLiteral("DELETE FROM journal WHERE step = ?"));
        drop.addBindValue(step);
        // Dropping the step's rows makes LastStep fall to the step before.
        return drop.exec() || Fail(drop.lastError().text());
    });
}

// Runs its own transaction instead of InTransaction: it empties everything at once and hands back
// no Changes.
bool TokenStore::Reset()
{
    lastFailure_.reset();
    if (!open_)
        return false;
    QSqlDatabase database = Database();
    if (!database.transaction())
        return Fail(database.lastError().text());
    QSqlQuery query(database);
    for (const char* table : {"tokens", "learned", "journal"}) {
        if (!query.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table))) {
            Fail(query.lastError().text());
            database.rollback();
            return false;
        }
    }
    if (!database.commit()) {
        Fail(database.lastError().text());
        // A failed commit is rolled back so the connection does not stay inside the transaction.
        database.rollback();
        return false;
    }
    return true;
}
