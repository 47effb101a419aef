#pragma once

#include "messages/ListedMessage.h"
#include "messages/MessageIdentity.h"
#include "messages/PackedText.h"
#include "messages/RowJudgement.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <limits>
#include <optional>
#include <vector>

class RowJudge;

// The header cells of a row, as the columns show them.
struct HeaderCells {
    QString from;
    QString to;
    QString subject;
    QString date;
};

// The message table: one row per message of the mailbox, kept in display
// order, so a position (1-based, as everywhere in the program) is always the
// row the user sees at that place. Column 0 is the row's own text, the POP3
// message number; columns 1 to 5 are its sub-items. Besides its cells a row
// has a stored text (the whole TOP reply), its identity (unique id and size),
// a mark (check box: delete this message) and a selection flag (rows the
// marking operations apply to).
//
// Rows are kept compact, since a mailbox may have a hundred thousand: number
// and size as numbers (shown in decimal), the four header cells in one text,
// and the TOP reply as the bytes that came, compressed, decoded only when
// someone reads it.
class MessageTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int ColumnCount = 9;
    // The columns of the message itself, before those of its spam judgement.
    static constexpr int MessageColumnCount = 6;
    enum Column {
        NumberColumn = 0,
        FromColumn = 1,
        ToColumn = 2,
        SubjectColumn = 3,
        DateColumn = 4,
        SizeColumn = 5,
        ProviderColumn = 6, // the provider's trusted verdict ("Spam", "DMARC fehlgeschlagen")
        SpamColumn = 7,     // the learned score, 0 to 100, empty before the filter can score
        AccountColumn = 8,  // the account's name, when rows of several accounts are listed
    };
    // The selection flag as a model role, for the view that mirrors it.
    static constexpr int SelectedRole = Qt::UserRole + 1;
    // What a column sorts by: for number, size and spam score the value
    // (qint64; no score is -1), for "Erhalten" the moment its Date text names
    // (seconds since 1970; a date that cannot be read is the smallest value),
    // for the others the text.
    static constexpr int SortRole = Qt::UserRole + 2;

    static QString ColumnCaption(int column);
    static int ColumnWidthTwips(int column);

    explicit MessageTable(QObject* parent = nullptr);

    // Rows added at the end reach the views in batches, a few times a second:
    // a view that learns of every row at once repaints and relayouts more
    // often than the protocol exchange itself takes. The table's own
    // operations always see every row.
    static constexpr int ReportIntervalMs = 200;
    void ReportPendingRows();

    // Operations on rows by 1-based position.
    void RemoveAllRows(); // also switches sorting off
    // A row for a listed message: its number, its size, and its identity for
    // a deletion after a new logon. It belongs to account 0.
    void AddRow(int position, const ListedMessage& message);

    // Rows of several accounts. Each row belongs to one account (0 unless
    // said otherwise); an account's rows have positions of their own, 1 to
    // AccountRowCount, in the table's order (AccountRows works with them).
    // With one account they are the table's positions.
    void SetAccountNames(const QStringList& names);
    QString AccountName(int account) const { return accountNames_.value(account); }
    int AccountOf(int position) const;
    int AccountRowCount(int account) const;
    // The table position of an account's row; 0 when there is none.
    int TablePosition(int account, int accountPosition) const;
    void AddAccountRow(int account, int accountPosition, const ListedMessage& message);
    // The account's rows go, the others stay; switches sorting off.
    void RemoveAccountRows(int account);
    void SetHeaderCells(int position, const HeaderCells& cells);
    // One header cell (From, To, Subject or Date); other columns are not set.
    void SetSubItem(int position, int column, const QString& text);
    QString SubItem(int position, int column) const;
    // A header cell (From, To, Subject or Date) without a copy, for rules
    // that look at every row; valid until the row changes.
    QStringView HeaderCell(int position, int column) const;
    QString RowText(int position) const { return SubItem(position, NumberColumn); }
    // The whole TOP reply, bytes as the server sent them.
    void SetStoredText(int position, const QByteArray& bytes);
    // The stored reply as text, each line decoded as UTF-8 or Windows-1252.
    QString StoredText(int position) const;
    MessageIdentity Identity(int position) const;
    // The message number the row was listed with; 0 for no row.
    qint32 MessageNumber(int position) const;
    // The spam judgement of a row: what the provider's filters said, and the
    // learned score when the filter gave one.
    void SetJudgement(int position, const RowJudgement& judgement);
    RowJudgement Judgement(int position) const;
    // What judges each row as its TOP reply comes (not owned); none at first.
    void SetJudge(RowJudge* judge) { judge_ = judge; }
    RowJudge* Judge() const { return judge_; }
    // The moment the date column names (seconds since 1970), if it can be read.
    std::optional<qint64> DateMoment(int position) const;
    bool IsMarked(int position) const;
    void SetMarked(int position, bool marked);
    bool IsSelected(int position) const;
    void SetSelected(int position, bool selected);
    int NumberOfRows() const { return int(rows_.size()); }
    // About the memory the rows take: their own size and their texts' (a
    // bound against a server that sends without end).
    qsizetype TextBytes() const { return textBytes_; }

    // Sort settings. While sorting is on, the rows are ordered by the sort
    // column's SortRole value; texts compare without regard to case. Rows
    // that compare equal keep their order.
    int SortColumn() const { return sortColumn_; }
    bool SortAscending() const { return ascending_; }
    bool IsSorted() const { return sorted_; }
    void SetSortColumn(int column);
    void SetSortAscending(bool ascending);
    void SetSorted(bool sorted);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    static constexpr qint64 UnreadableDate = std::numeric_limits<qint64>::min();
    static constexpr int HeaderCellCount = 4;

    struct Row {
        QString headerText; // From, To, Subject and Date one after another
        std::array<qint32, HeaderCellCount> headerEnds {}; // where each of them ends in headerText
        QByteArray packedText; // the TOP reply, compressed
        QByteArray uniqueId;
        qint64 size = 0;
        qint64 dateMoment = UnreadableDate; // from the date cell
        qint32 number = 0;
        qint32 textLength = 0; // of the TOP reply before compression
        bool marked = false;
        bool selected = false;
        bool providerSpam = false;
        bool dmarcFailed = false;
        qint8 spamScore = -1; // none
        qint16 account = 0;
    };

    bool IsValidPosition(int position) const { return position >= 1 && position <= NumberOfRows(); }
    void InsertRow(int position, int account, const ListedMessage& message);
    static qsizetype RowCost(const Row& row);
    // Each account's rows (0-based table rows) in table order; made anew
    // after a sort, an insertion or a removal, grown as rows are appended.
    const std::vector<int>& RowsOfAccount(int account) const;
    QString Cell(const Row& row, int column) const;
    static QStringView HeaderCellOf(const Row& row, int column);
    static qint64 SortNumber(const Row& row, int column);
    void SortRows();
    void EmitRowChanged(int row, int firstColumn, int lastColumn);

    static RowJudgement JudgementOf(const Row& row);

    std::vector<Row> rows_;
    QStringList accountNames_;
    mutable std::vector<std::vector<int>> accountRows_;
    mutable bool accountRowsStale_ = false;
    RowJudge* judge_ = nullptr;
    TextPacker packer_;
    qsizetype textBytes_ = 0;
    int reportedRows_ = 0; // rows the views know of
    // Rows whose header cells changed since the views last heard (none while first > last).
    int changedFirst_ = std::numeric_limits<int>::max();
    int changedLast_ = -1;
    QTimer reportTimer_;
    int sortColumn_ = 0;
    bool ascending_ = true;
    bool sorted_ = false;
};
