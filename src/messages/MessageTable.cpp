#include "MessageTable.h"

#include "messages/HeaderDate.h"
#include "util/WireText.h"

#include <algorithm>

namespace {

// Header captions and widths in twips (15 twips are one pixel at 96 dpi).
constexpr const char* Captions[MessageTable::ColumnCount] = {
    "Nr.:", "Von:", "An:", "Betreff:", "Erhalten", "Größe:", "", "", "",
};
constexpr int WidthsTwips[MessageTable::ColumnCount] = {
    1058, 2540, 2540, 5292, 2540, 1411, 0, 0, 16,
};

bool IsKeyColumn(int column)
{
    return column == MessageTable::NumberKeyColumn || column == MessageTable::SizeKeyColumn;
}

// The hex keys have eight digits for every 32-bit value and more only for
// larger ones, so a longer key is always the larger number.
int CompareCells(const QString& a, const QString& b, int column)
{
    if (IsKeyColumn(column) && a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace

QString MessageTable::ColumnCaption(int column)
{
    return (column >= 0 && column < ColumnCount) ? QString::fromUtf8(Captions[column]) : QString();
}

int MessageTable::ColumnWidthTwips(int column)
{
    return (column >= 0 && column < ColumnCount) ? WidthsTwips[column] : 0;
}

MessageTable::MessageTable(QObject* parent)
    : QAbstractTableModel(parent)
{
    reportTimer_.setSingleShot(true);
    reportTimer_.setInterval(ReportIntervalMs);
    connect(&reportTimer_, &QTimer::timeout, this, &MessageTable::ReportPendingRows);
}

void MessageTable::ReportPendingRows()
{
    reportTimer_.stop();
    if (reportedRows_ == NumberOfRows())
        return;
    beginInsertRows({}, reportedRows_, NumberOfRows() - 1);
    reportedRows_ = NumberOfRows();
    endInsertRows();
}

namespace {

// What a text of this length takes on the heap: its characters and about
// the bookkeeping of one allocation.
qsizetype TextCost(qsizetype length, size_t unitSize)
{
    constexpr qsizetype AllocationOverhead = 32;
    return length == 0 ? 0 : length * qsizetype(unitSize) + AllocationOverhead;
}

} // namespace

void MessageTable::RemoveAllRows()
{
    beginResetModel();
    reportTimer_.stop();
    rows_.clear();
    rows_.shrink_to_fit();
    textBytes_ = 0;
    reportedRows_ = 0;
    sorted_ = false;
    endResetModel();
}

void MessageTable::AddRow(int position, const QString& text)
{
    if (position < 1 || position > NumberOfRows() + 1)
        return;
    Row added;
    added.cells[NumberColumn] = text;
    textBytes_ += qsizetype(sizeof(Row)) + TextCost(text.size(), sizeof(QChar));
    if (position == NumberOfRows() + 1) {
        rows_.push_back(std::move(added));
        if (!reportTimer_.isActive())
            reportTimer_.start();
        return;
    }
    ReportPendingRows();
    const int row = position - 1;
    beginInsertRows({}, row, row);
    rows_.insert(rows_.begin() + row, std::move(added));
    ++reportedRows_;
    endInsertRows();
}

void MessageTable::SetSubItem(int position, int column, const QString& text)
{
    if (!IsValidPosition(position) || column < 0 || column >= ColumnCount)
        return;
    Row& row = rows_[position - 1];
    QString& cell = row.cells[column];
    textBytes_ += TextCost(text.size(), sizeof(QChar)) - TextCost(cell.size(), sizeof(QChar));
    cell = text;
    if (column == DateColumn)
        row.dateKey = ReadHeaderDate(text).value_or(UnreadableDate);
    EmitRowChanged(position - 1, column, column);
}

QString MessageTable::SubItem(int position, int column) const
{
    if (!IsValidPosition(position) || column < 0 || column >= ColumnCount)
        return {};
    return rows_[position - 1].cells[column];
}

void MessageTable::SetStoredText(int position, const QString& text)
{
    if (!IsValidPosition(position))
        return;
    QByteArray utf8 = text.toUtf8();
    utf8.squeeze(); // the conversion reserves room for the worst case, three bytes a character
    QByteArray& stored = rows_[position - 1].storedText;
    textBytes_ += TextCost(utf8.size(), 1) - TextCost(stored.size(), 1);
    stored = std::move(utf8);
}

void MessageTable::SetIdentity(int position, const MessageIdentity& identity)
{
    if (!IsValidPosition(position))
        return;
    MessageIdentity& kept = rows_[position - 1].identity;
    textBytes_ += TextCost(identity.uniqueId.size(), 1) - TextCost(kept.uniqueId.size(), 1);
    kept = identity;
}

std::optional<qint64> MessageTable::DateMoment(int position) const
{
    if (!IsValidPosition(position) || rows_[position - 1].dateKey == UnreadableDate)
        return std::nullopt;
    return rows_[position - 1].dateKey;
}

MessageIdentity MessageTable::Identity(int position) const
{
    return IsValidPosition(position) ? rows_[position - 1].identity : MessageIdentity();
}

QString MessageTable::StoredText(int position) const
{
    return IsValidPosition(position) ? QString::fromUtf8(rows_[position - 1].storedText) : QString();
}

bool MessageTable::IsMarked(int position) const
{
    return IsValidPosition(position) && rows_[position - 1].marked;
}

void MessageTable::SetMarked(int position, bool marked)
{
    if (!IsValidPosition(position) || rows_[position - 1].marked == marked)
        return;
    rows_[position - 1].marked = marked;
    EmitRowChanged(position - 1, NumberColumn, NumberColumn);
}

bool MessageTable::IsSelected(int position) const
{
    return IsValidPosition(position) && rows_[position - 1].selected;
}

void MessageTable::SetSelected(int position, bool selected)
{
    if (!IsValidPosition(position) || rows_[position - 1].selected == selected)
        return;
    rows_[position - 1].selected = selected;
    EmitRowChanged(position - 1, 0, ColumnCount - 1);
}

void MessageTable::SetSortColumn(int column)
{
    if (column < 0 || column >= ColumnCount)
        return;
    sortColumn_ = column;
    if (sorted_)
        SortRows();
}

void MessageTable::SetSortAscending(bool ascending)
{
    ascending_ = ascending;
    if (sorted_)
        SortRows();
}

void MessageTable::SetSorted(bool sorted)
{
    sorted_ = sorted;
    if (sorted_)
        SortRows();
}

void MessageTable::SortRows()
{
    ReportPendingRows();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    const int column = sortColumn_;
    const bool ascending = ascending_;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        int c = 0;
        if (column == DateColumn) // by the moment; the text stays as the server wrote it
            c = rows_[a].dateKey < rows_[b].dateKey ? -1 : (rows_[a].dateKey > rows_[b].dateKey ? 1 : 0);
        else
            c = CompareCells(rows_[a].cells[column], rows_[b].cells[column], column);
        return ascending ? c < 0 : c > 0;
    });
    std::vector<Row> sortedRows;
    sortedRows.reserve(rows_.size());
    std::vector<int> newPlace(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        newPlace[order[i]] = int(i);
        sortedRows.push_back(std::move(rows_[order[i]]));
    }
    rows_ = std::move(sortedRows);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(this->index(newPlace[index.row()], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void MessageTable::EmitRowChanged(int row, int firstColumn, int lastColumn)
{
    if (row >= reportedRows_)
        return;
    emit dataChanged(index(row, firstColumn), index(row, lastColumn));
}

int MessageTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : reportedRows_;
}

int MessageTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MessageTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= reportedRows_)
        return {};
    const Row& row = rows_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        // The key columns order the rows; nothing of them is shown.
        if (index.column() >= EmptyColumn)
            return QString();
        return PrintableText(row.cells[index.column()]);
    case Qt::CheckStateRole:
        if (index.column() == NumberColumn)
            return row.marked ? Qt::Checked : Qt::Unchecked;
        return {};
    case SelectedRole:
        return row.selected;
    default:
        return {};
    }
}

bool MessageTable::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= reportedRows_)
        return false;
    if (role == Qt::CheckStateRole && index.column() == NumberColumn) {
        SetMarked(index.row() + 1, value.toInt() == Qt::Checked);
        return true;
    }
    if (role == SelectedRole) {
        SetSelected(index.row() + 1, value.toBool());
        return true;
    }
    return false;
}

QVariant MessageTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return ColumnCaption(section);
    return {};
}

Qt::ItemFlags MessageTable::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == NumberColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}
