/*
 * Forwards each call of one account's view to the shared MessageTable. Calls that take a row
 * position first turn the account's own position into the table's through TablePosition. Counts,
 * memory and the judge are read from the table as a whole. AddRow is the exception: it hands the
 * account and its own position to the table unchanged, and the table places the row itself.
 */
#include "AccountRows.h"

#include "messages/MessageTable.h"

// The table alone maps an account's n-th row to its place among all rows, so every position-taking
// call below except AddRow goes through here.
int AccountRows::TablePosition(int position) const
{
    return table_->TablePosition(account_, position);
}

int AccountRows::NumberOfRows() const
{
    return table_->AccountRowCount(account_);
}

int AccountRows::AllRows() const
{
    return table_->NumberOfRows();
}

qsizetype AccountRows::TextBytes() const
{
    return table_->TextBytes();
}

// With the rows of the whole table, as with one account, the table resets
// at once; otherwise the other accounts' rows stay.
void AccountRows::RemoveAllRows()
{
    if (table_->AccountRowCount(account_) == table_->NumberOfRows())
        table_->RemoveAllRows();
    else
        table_->RemoveAccountRows(account_);
}

void AccountRows::AddRow(int position, const ListedMessage& message)
{
    // Not translated here: the new row may not exist in the table yet.
    table_->AddAccountRow(account_, position, message);
}

void AccountRows::SetHeaderCells(int position, const HeaderCells& cells)
{
    table_->SetHeaderCells(TablePosition(position), cells);
}

void AccountRows::SetStoredText(int position, const QByteArray& bytes)
{
    table_->SetStoredText(TablePosition(position), bytes);
}

QString AccountRows::StoredText(int position) const
{
    return table_->StoredText(TablePosition(position));
}

QString AccountRows::RowText(int position) const
{
    return table_->RowText(TablePosition(position));
}

qint32 AccountRows::MessageNumber(int position) const
{
    return table_->MessageNumber(TablePosition(position));
}

MessageIdentity AccountRows::Identity(int position) const
{
    return table_->Identity(TablePosition(position));
}

bool AccountRows::IsMarked(int position) const
{
    return table_->IsMarked(TablePosition(position));
}

void AccountRows::SetJudgement(int position, const RowJudgement& judgement)
{
    table_->SetJudgement(TablePosition(position), judgement);
}

RowJudge* AccountRows::Judge() const
{
    return table_->Judge();
}
