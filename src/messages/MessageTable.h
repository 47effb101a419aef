#pragma once

#include "messages/MessageIdentity.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <QTimer>
#include <array>
#include <limits>
#include <optional>
#include <vector>

// The message table: one row per message of the mailbox, kept in display
// order, so a position (1-based, as everywhere in the program) is always the
// row the user sees at that place. Column 0 is the row's own text, the POP3
// message number; columns 1 to 8 are its sub-items. Besides its cells a row
// has a stored text (the whole TOP reply), its identity (unique id and size),
// a mark (check box: delete this message) and a selection flag (rows the
// marking operations apply to).
class MessageTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int ColumnCount = 9;
    enum Column {
        NumberColumn = 0,
        FromColumn = 1,
        ToColumn = 2,
        SubjectColumn = 3,
        DateColumn = 4,
        SizeColumn = 5,
        EmptyColumn = 6,
        NumberKeyColumn = 7,
        SizeKeyColumn = 8,
    };
    // The selection flag as a model role, for the view that mirrors it.
    static constexpr int SelectedRole = Qt::UserRole + 1;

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
    void RemoveAllRows();            // also switches sorting off
    void AddRow(int position, const QString& text);
    void SetSubItem(int position, int column, const QString& text);
    QString SubItem(int position, int column) const;
    QString RowText(int position) const { return SubItem(position, NumberColumn); }
    void SetStoredText(int position, const QString& text);
    QString StoredText(int position) const;
    // The message's unique id and listed size, for a deletion after a new logon.
    void SetIdentity(int position, const MessageIdentity& identity);
    MessageIdentity Identity(int position) const;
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

    // Sort settings. While sorting is on, the rows are ordered by the text of
    // the sort column; the two hidden key columns compare in numeric order,
    // and "Erhalten" by the moment its Date text names (a date that cannot be
    // read comes before all others).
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
    struct Row {
        std::array<QString, ColumnCount> cells;
        QByteArray storedText; // UTF-8: half the memory of a QString for mostly ASCII mail
        MessageIdentity identity;
        qint64 dateKey = UnreadableDate; // seconds since 1970, from the date column
        bool marked = false;
        bool selected = false;
    };

    static constexpr qint64 UnreadableDate = std::numeric_limits<qint64>::min();

    bool IsValidPosition(int position) const { return position >= 1 && position <= NumberOfRows(); }
    void SortRows();
    void EmitRowChanged(int row, int firstColumn, int lastColumn);

    std::vector<Row> rows_;
    qsizetype textBytes_ = 0;
    int reportedRows_ = 0; // rows the views know of
    QTimer reportTimer_;
    int sortColumn_ = 0;
    bool ascending_ = true;
    bool sorted_ = false;
};
