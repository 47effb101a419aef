#pragma once

#include "messages/ListedMessage.h"
#include "messages/MessageIdentity.h"
#include "messages/RowJudgement.h"

#include <QByteArray>
#include <QString>

class MessageTable;
class RowJudge;
struct HeaderCells;

// The rows of one account in the message table, by positions of their own:
// the account's n-th row in the table's order is its position n. A session
// lists, judges and deletes through it as if the table held its mailbox
// alone; with one account these are the table's positions. A small value,
// copied freely.
class AccountRows
{
public:
    AccountRows(MessageTable& table, int account = 0)
        : table_(&table)
        , account_(account)
    {
    }

    MessageTable& Table() const { return *table_; }
    int Account() const { return account_; }

    int NumberOfRows() const;
    // Every row of the table, of all accounts.
    int AllRows() const;
    // The rows of every account together take about this much memory.
    qsizetype TextBytes() const;
    void RemoveAllRows();
    void AddRow(int position, const ListedMessage& message);
    void SetHeaderCells(int position, const HeaderCells& cells);
    void SetStoredText(int position, const QByteArray& bytes);
    QString StoredText(int position) const;
    QString RowText(int position) const;
    MessageIdentity Identity(int position) const;
    qint32 MessageNumber(int position) const;
    bool IsMarked(int position) const;
    void SetJudgement(int position, const RowJudgement& judgement);
    RowJudge* Judge() const;

private:
    int TablePosition(int position) const;

    MessageTable* table_;
    int account_;
};
