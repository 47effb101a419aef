/*
 * A Qt table model of the messages a listing brought, one Row per message. Callers address rows by
 * 1-based position, while model indexes are 0-based. Rows appended at the end are not shown at
 * once: reportedRows_ lags NumberOfRows(), and a single-shot timer announces the new rows and any
 * pending header changes together, while an insertion elsewhere, a removal or a sort reports what
 * is pending first. Each row keeps its four header cells in one string with end offsets, its
 * stored text packed, and the per-account lists of row indexes are rebuilt lazily once an
 * insertion, removal or sort marks them stale. textBytes_ sums an estimate of the heap the rows
 * take.
 */
#include "MessageTable.h"

#include "messages/HeaderDate.h"
#include "util/WireText.h"

#include <algorithm>

namespace {

// Header captions and widths in twips (15 twips are one pixel at 96 dpi).
constexpr const char* Captions[MessageTable::ColumnCount] = {
    QT_TRANSLATE_NOOP("MessageTable", "Nr.:"),     QT_TRANSLATE_NOOP("MessageTable", "Von:"),
    QT_TRANSLATE_NOOP("MessageTable", "An:"),      QT_TRANSLATE_NOOP("MessageTable", "Betreff:"),
    QT_TRANSLATE_NOOP("MessageTable", "Erhalten"), QT_TRANSLATE_NOOP("MessageTable", "Größe:"),
    QT_TRANSLATE_NOOP("MessageTable", "Anbieter:"), QT_TRANSLATE_NOOP("MessageTable", "Spam:"),
    QT_TRANSLATE_NOOP("MessageTable", "Konto:"),
};
// At 15 twips per pixel, 1058 twips are about 70 pixels at 96 dpi.
constexpr int WidthsTwips[MessageTable::ColumnCount] = {
    1058, 2540, 2540, 5292, 2540, 1411, 1800, 900, 1500,
};

// What a text of this length takes on the heap: its characters and about
// the bookkeeping of one allocation.
qsizetype TextCost(qsizetype length, size_t unitSize)
{
    constexpr qsizetype AllocationOverhead = 32;
    // For example, 10 QChars cost 10 × 2 + 32 = 52 bytes; an empty text counts as nothing.
    return length == 0 ? 0 : length * qsizetype(unitSize) + AllocationOverhead;
}

bool IsHeaderColumn(int column)
{
    // Relies on From, To, Subject and Date being consecutive columns, since HeaderCellOf uses
    // column − FromColumn as the index into headerEnds.
    return column >= MessageTable::FromColumn && column <= MessageTable::DateColumn;
}

bool SortsByNumber(int column)
{
    // Used for both SortRows and SortRole, so views sorting by SortRole order these columns by
    // SortNumber as well.
    return column == MessageTable::NumberColumn || column == MessageTable::SizeColumn
        || column == MessageTable::DateColumn || column == MessageTable::SpamColumn;
}

} // namespace

QString MessageTable::ColumnCaption(int column)
{
    // The captions are only marked for translation; tr translates them here, and a column out of
    // range gets an empty caption.
    return (column >= 0 && column < ColumnCount) ? tr(Captions[column]) : QString();
}

int MessageTable::ColumnWidthTwips(int column)
{
    return (column >= 0 && column < ColumnCount) ? WidthsTwips[column] : 0;
}

MessageTable::MessageTable(QObject* parent)
    : QAbstractTableModel(parent)
{
    // Single-shot and started only when idle, so a stream of appended rows is announced at most
    // once per interval.
    reportTimer_.setSingleShot(true);
    reportTimer_.setInterval(ReportIntervalMs);
    connect(&reportTimer_, &QTimer::timeout, this, &MessageTable::ReportPendingRows);
}

void MessageTable::ReportPendingRows()
{
    // Stopped first, so a direct call also cancels the pending timeout.
    reportTimer_.stop();
    // max()/−1 mark an empty range; it is reset before the signal so a slot that changes cells
    // starts a fresh range.
    if (changedFirst_ <= changedLast_) {
        const int first = changedFirst_;
        const int last = changedLast_;
        changedFirst_ = std::numeric_limits<int>::max();
        changedLast_ = -1;
        // Only the header columns are covered, because only SetHeaderCells records rows in this
        // range.
        emit dataChanged(index(first, FromColumn), index(last, DateColumn));
    }
    if (reportedRows_ == NumberOfRows())
        return;
    // For example, with 100 rows reported and 250 held, rows 100 to 249 are announced in one
    // insertion.
    beginInsertRows({}, reportedRows_, NumberOfRows() - 1);
    reportedRows_ = NumberOfRows();
    endInsertRows();
}

void MessageTable::RemoveAllRows()
{
    // A full reset, so views drop every index; shrink_to_fit also gives back the vector's
    // capacity.
    beginResetModel();
    reportTimer_.stop();
    changedFirst_ = std::numeric_limits<int>::max();
    changedLast_ = -1;
    rows_.clear();
    rows_.shrink_to_fit();
    accountRows_.clear();
    // An empty index list is correct for an empty table, so it is not stale.
    accountRowsStale_ = false;
    textBytes_ = 0;
    reportedRows_ = 0;
    sorted_ = false;
    endResetModel();
}

void MessageTable::AddRow(int position, const ListedMessage& message)
{
    InsertRow(position, 0, message);
}

void MessageTable::InsertRow(int position, int account, const ListedMessage& message)
{
    // Valid positions are 1 to NumberOfRows() + 1; any other position is ignored without notice.
    if (position < 1 || position > NumberOfRows() + 1)
        return;
    Row added;
    added.number = message.number;
    added.size = message.size;
    added.uniqueId = message.uniqueId;
    added.account = qint16(account);
    // The cost of a row without header or stored text; later setters add the difference as they
    // fill it.
    textBytes_ += RowCost(added);
    // Appending: the account index stays current by adding the new row index, and the view hears
    // of the row when the timer fires.
    if (position == NumberOfRows() + 1) {
        if (!accountRowsStale_) {
            if (size_t(account) >= accountRows_.size())
                accountRows_.resize(account + 1);
            accountRows_[account].push_back(int(rows_.size()));
        }
        rows_.push_back(std::move(added));
        if (!reportTimer_.isActive())
            reportTimer_.start();
        return;
    }
    // Inserting inside the table: pending rows are announced first so reportedRows_ equals
    // NumberOfRows() and the inserted row index matches what views know; every later row index
    // shifts, so the account index turns stale.
    ReportPendingRows();
    const int row = position - 1;
    beginInsertRows({}, row, row);
    rows_.insert(rows_.begin() + row, std::move(added));
    accountRowsStale_ = true;
    ++reportedRows_;
    endInsertRows();
}

qsizetype MessageTable::RowCost(const Row& row)
{
    // sizeof(Row) plus the heap estimates of the unique id, the header string and the packed text.
    return qsizetype(sizeof(Row)) + TextCost(row.uniqueId.size(), 1) + TextCost(row.headerText.size(), sizeof(QChar))
        + TextCost(row.packedText.size(), 1);
}

// "Konto:" is a column only while rows of several accounts are listed:
// with one account the list and a screen reader know of it not at all.
void MessageTable::SetAccountNames(const QStringList& names)
{
    // For example, going from one name to three inserts the column; from three to two only
    // refreshes the names shown. The begin call comes before accountNames_ changes because
    // columnCount reads its size.
    const bool shown = accountNames_.size() > 1;
    const bool show = names.size() > 1;
    if (show && !shown)
        beginInsertColumns({}, AccountColumn, AccountColumn);
    else if (!show && shown)
        beginRemoveColumns({}, AccountColumn, AccountColumn);
    accountNames_ = names;
    if (show != shown) {
        if (show)
            endInsertColumns();
        else
            endRemoveColumns();
    } else if (reportedRows_ > 0 && show) {
        // Only rows the views already know are refreshed.
        emit dataChanged(index(0, AccountColumn), index(reportedRows_ - 1, AccountColumn));
    }
    // A hidden column cannot stay the sort column; the number column takes its place.
    if (!show && sortColumn_ == AccountColumn)
        sortColumn_ = NumberColumn;
}

int MessageTable::AccountOf(int position) const
{
    // An invalid position gives 0, the same as a row of account 0.
    return IsValidPosition(position) ? rows_[position - 1].account : 0;
}

const std::vector<int>& MessageTable::RowsOfAccount(int account) const
{
    // Unknown accounts get a reference to this shared empty list.
    static const std::vector<int> none;
    // The rebuild walks rows_ in table order, so each account's list holds its 0-based row indexes
    // in ascending order.
    if (accountRowsStale_) {
        for (std::vector<int>& rows : accountRows_)
            rows.clear();
        for (size_t row = 0; row < rows_.size(); ++row) {
            const int owner = rows_[row].account;
            if (size_t(owner) >= accountRows_.size())
                accountRows_.resize(owner + 1);
            accountRows_[owner].push_back(int(row));
        }
        accountRowsStale_ = false;
    }
    return account >= 0 && size_t(account) < accountRows_.size() ? accountRows_[account] : none;
}

int MessageTable::AccountRowCount(int account) const
{
    return int(RowsOfAccount(account).size());
}

int MessageTable::TablePosition(int account, int accountPosition) const
{
    const std::vector<int>& rows = RowsOfAccount(account);
    // Converts a 1-based position within the account to a 1-based table position: with the
    // account's rows at indexes {3, 7}, position 2 gives 8; out of range gives 0.
    return accountPosition >= 1 && accountPosition <= int(rows.size()) ? rows[accountPosition - 1] + 1 : 0;
}

void MessageTable::AddAccountRow(int account, int accountPosition, const ListedMessage& message)
{
    const int count = AccountRowCount(account);
    if (accountPosition < 1 || accountPosition > count + 1)
        return;
    // A new last row of the account is the table's new last row; otherwise
    // it goes before the account's row at that place.
    InsertRow(accountPosition == count + 1 ? NumberOfRows() + 1 : TablePosition(account, accountPosition), account,
              message);
}

void MessageTable::RemoveAccountRows(int account)
{
    // Pending changes are flushed first, since their row indexes would no longer fit after rows
    // are erased.
    ReportPendingRows();
    beginResetModel();
    std::erase_if(rows_, [account](const Row& row) { return row.account == account; });
    // Recomputed from the remaining rows instead of subtracting the removed ones.
    textBytes_ = 0;
    for (const Row& row : rows_)
        textBytes_ += RowCost(row);
    accountRowsStale_ = true;
    reportedRows_ = NumberOfRows();
    sorted_ = false;
    endResetModel();
}

void MessageTable::SetHeaderCells(int position, const HeaderCells& cells)
{
    if (!IsValidPosition(position))
        return;
    Row& row = rows_[position - 1];
    QString text;
    // The cells are joined and headerEnds keeps each cell's end offset: from "ab", to "", subject
    // "xyz" and date "d" give "abxyzd" and ends {2, 2, 5, 6}.
    text.reserve(cells.from.size() + cells.to.size() + cells.subject.size() + cells.date.size());
    int cell = 0;
    for (const QString* part : {&cells.from, &cells.to, &cells.subject, &cells.date}) {
        text += *part;
        row.headerEnds[cell++] = qint32(text.size());
    }
    // Only the difference between the new and the old header text is added to the total.
    textBytes_ += TextCost(text.size(), sizeof(QChar)) - TextCost(row.headerText.size(), sizeof(QChar));
    row.headerText = std::move(text);
    // A Date that cannot be read is stored as UnreadableDate and yields no moment in DateMoment.
    row.dateMoment = ReadHeaderDate(cells.date).value_or(UnreadableDate);
    // A listing fills the header cells of one row after another: the views
    // hear of them together with the next rows, not once for every row.
    const int changed = position - 1;
    // A row the views do not know yet will be announced as inserted, already carrying these cells.
    if (changed >= reportedRows_)
        return;
    changedFirst_ = std::min(changedFirst_, changed);
    changedLast_ = std::max(changedLast_, changed);
    if (!reportTimer_.isActive())
        reportTimer_.start();
}

void MessageTable::SetSubItem(int position, int column, const QString& text)
{
    // Only the four header cells can be set this way; other columns are ignored.
    if (!IsValidPosition(position) || !IsHeaderColumn(column))
        return;
    const Row& row = rows_[position - 1];
    // All four cells are read back, one is replaced, and the row is joined again through
    // SetHeaderCells.
    HeaderCells cells {Cell(row, FromColumn), Cell(row, ToColumn), Cell(row, SubjectColumn), Cell(row, DateColumn)};
    std::array<QString*, HeaderCellCount> parts {&cells.from, &cells.to, &cells.subject, &cells.date};
    *parts[column - FromColumn] = text;
    SetHeaderCells(position, cells);
}

QString MessageTable::Cell(const Row& row, int column) const
{
    switch (column) {
    case NumberColumn:
        return QString::number(row.number);
    case SizeColumn:
        return QString::number(row.size);
    case ProviderColumn:
        return JudgementOf(row).ProviderText();
    case SpamColumn:
        // −1 is the stored form of "no score" and shows as an empty cell.
        return row.spamScore < 0 ? QString() : QString::number(row.spamScore);
    case AccountColumn:
        return accountNames_.value(row.account);
    default:
        return HeaderCellOf(row, column).toString();
    }
}

RowJudgement MessageTable::JudgementOf(const Row& row)
{
    RowJudgement judgement;
    judgement.providerSpam = row.providerSpam;
    judgement.dmarcFailed = row.dmarcFailed;
    if (row.spamScore >= 0)
        judgement.spamScore = row.spamScore;
    return judgement;
}

void MessageTable::SetJudgement(int position, const RowJudgement& judgement)
{
    if (!IsValidPosition(position))
        return;
    Row& row = rows_[position - 1];
    row.providerSpam = judgement.providerSpam;
    row.dmarcFailed = judgement.dmarcFailed;
    // A score is clamped to 0 to 100 to fit the qint8 (150 is stored as 100); no score is stored
    // as −1.
    row.spamScore = judgement.spamScore ? qint8(qBound(0, *judgement.spamScore, 100)) : qint8(-1);
    EmitRowChanged(position - 1, ProviderColumn, SpamColumn);
}

RowJudgement MessageTable::Judgement(int position) const
{
    return IsValidPosition(position) ? JudgementOf(rows_[position - 1]) : RowJudgement();
}

QStringView MessageTable::HeaderCellOf(const Row& row, int column)
{
    if (!IsHeaderColumn(column))
        return {};
    const int cell = column - FromColumn;
    // With ends {2, 2, 5, 6}, the subject cell starts at 2 and has length 3.
    const qint32 start = cell == 0 ? 0 : row.headerEnds[cell - 1];
    // The view points into the row's header string and is valid only until that row's header cells
    // are set again or the row is removed.
    return QStringView(row.headerText).mid(start, row.headerEnds[cell] - start);
}

QStringView MessageTable::HeaderCell(int position, int column) const
{
    return IsValidPosition(position) ? HeaderCellOf(rows_[position - 1], column) : QStringView();
}

QString MessageTable::SubItem(int position, int column) const
{
    return IsValidPosition(position) ? Cell(rows_[position - 1], column) : QString();
}

void MessageTable::SetStoredText(int position, const QByteArray& bytes)
{
    if (!IsValidPosition(position))
        return;
    Row& row = rows_[position - 1];
    QByteArray packed = packer_.Pack(bytes);
    textBytes_ += TextCost(packed.size(), 1) - TextCost(row.packedText.size(), 1);
    row.packedText = std::move(packed);
    // The original byte count is kept because Unpack needs it to restore the text.
    row.textLength = qint32(bytes.size());
}

QString MessageTable::StoredText(int position) const
{
    if (!IsValidPosition(position))
        return {};
    const Row& row = rows_[position - 1];
    return DecodeWireText(TextPacker::Unpack(row.packedText, row.textLength));
}

qint32 MessageTable::MessageNumber(int position) const
{
    return IsValidPosition(position) ? rows_[position - 1].number : 0;
}

MessageIdentity MessageTable::Identity(int position) const
{
    if (!IsValidPosition(position))
        return {};
    const Row& row = rows_[position - 1];
    return {row.uniqueId, row.size};
}

std::optional<qint64> MessageTable::DateMoment(int position) const
{
    // The sentinel is turned back into "no moment" for callers.
    if (!IsValidPosition(position) || rows_[position - 1].dateMoment == UnreadableDate)
        return std::nullopt;
    return rows_[position - 1].dateMoment;
}

bool MessageTable::IsMarked(int position) const
{
    return IsValidPosition(position) && rows_[position - 1].marked;
}

void MessageTable::SetMarked(int position, bool marked)
{
    // An unchanged flag sends no signal.
    if (!IsValidPosition(position) || rows_[position - 1].marked == marked)
        return;
    rows_[position - 1].marked = marked;
    // The mark shows only as the number column's check box, so only that cell is refreshed.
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
    // Selection is shown across the whole row, so every visible column is refreshed.
    EmitRowChanged(position - 1, 0, columnCount() - 1);
}

void MessageTable::SetSortColumn(int column)
{
    if (column < 0 || column >= ColumnCount)
        return;
    sortColumn_ = column;
    // Sets the key only; rows are reordered at once only while sorting is on.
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

// Rows without a score sort as −1, below every score, and rows with an unreadable Date sort by the
// UnreadableDate value.
qint64 MessageTable::SortNumber(const Row& row, int column)
{
    switch (column) {
    case NumberColumn:
        return row.number;
    case SizeColumn:
        return row.size;
    case SpamColumn:
        return row.spamScore;
    default:
        return row.dateMoment;
    }
}

void MessageTable::SortRows()
{
    // Pending rows are announced first, so views and persistent indexes cover every row about to
    // move.
    ReportPendingRows();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are taken before any row moves so they can be remapped to the new places.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    const int column = sortColumn_;
    const bool ascending = ascending_;
    // Descending swaps the operands, and stable_sort keeps rows with equal keys in their previous
    // order.
    const auto ordered = [ascending](const auto& a, const auto& b) { return ascending ? a < b : b < a; };
    if (SortsByNumber(column)) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ordered(SortNumber(rows_[a], column), SortNumber(rows_[b], column));
        });
    } else {
        // Each text is taken out of its row once, not once per comparison.
        std::vector<QString> texts(rows_.size());
        for (size_t i = 0; i < rows_.size(); ++i)
            texts[i] = Cell(rows_[i], column);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            // Compares the comparison result with 0: ascending puts a before b when the result is
            // negative, descending when it is positive.
            return ordered(QString::compare(texts[a], texts[b], Qt::CaseInsensitive), 0);
        });
    }
    std::vector<Row> sortedRows;
    sortedRows.reserve(rows_.size());
    // Maps each old row index to its new one: order {2, 0, 1} gives newPlace {1, 2, 0}.
    std::vector<int> newPlace(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        newPlace[order[i]] = int(i);
        sortedRows.push_back(std::move(rows_[order[i]]));
    }
    rows_ = std::move(sortedRows);
    // Row indexes changed, so the account lists are rebuilt on next use.
    accountRowsStale_ = true;
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(this->index(newPlace[index.row()], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void MessageTable::EmitRowChanged(int row, int firstColumn, int lastColumn)
{
    // Rows the views do not know yet send nothing; they are announced later with their current
    // content.
    if (row >= reportedRows_)
        return;
    emit dataChanged(index(row, firstColumn), index(row, lastColumn));
}

int MessageTable::rowCount(const QModelIndex& parent) const
{
    // Views see only the rows announced so far, not rows_.size().
    return parent.isValid() ? 0 : reportedRows_;
}

int MessageTable::columnCount(const QModelIndex& parent) const
{
    // Without several accounts the last column, "Konto:", is left out.
    return parent.isValid() ? 0 : (accountNames_.size() > 1 ? ColumnCount : ColumnCount - 1);
}

QVariant MessageTable::data(const QModelIndex& index, int role) const
{
    // Rows not yet announced give no data, as if they did not exist.
    if (!index.isValid() || index.row() >= reportedRows_)
        return {};
    const Row& row = rows_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        // "Erhalten" shows the moment in local time; the Date field as it
        // came stays in the tooltip, and shows where it cannot be read.
        if (index.column() == DateColumn && row.dateMoment != UnreadableDate)
            return LocalDateText(row.dateMoment, QLocale());
        return PrintableText(Cell(row, index.column()));
    case Qt::ToolTipRole:
        if (index.column() == DateColumn)
            return PrintableText(Cell(row, index.column()));
        return {};
    case SortRole:
        // Number-sorted columns give their raw number, so a view sorting by SortRole orders dates
        // and sizes by value, not by text.
        if (SortsByNumber(index.column()))
            return SortNumber(row, index.column());
        return Cell(row, index.column());
    case Qt::AccessibleTextRole:
        // A screen reader says the mark with the number, whatever it makes
        // of the check box.
        if (index.column() == NumberColumn && row.marked)
            //: What a screen reader says of a marked row; %1 its number
            return tr("%1 markiert").arg(row.number);
        return {};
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
        // Converts the 0-based model row to the 1-based position the setters take.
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
    // Every valid cell is enabled and selectable; only the number column carries the mark's check
    // box.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == NumberColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}
