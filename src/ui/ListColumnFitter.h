#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

class QTreeView;

// Keeps a list's columns filling its width. While the list is wider than its
// columns, the visible columns share the free room in proportion to the
// widths the user last gave them (at first, the widths they were made with);
// while it is narrower, they keep those widths and the list scrolls. Hidden
// columns (hidden sections, or at most one pixel wide, as the sort keys are)
// are left as they are, however many there are.
class ListColumnFitter : public QObject
{
    Q_OBJECT

public:
    // The columns' present widths are the widths given.
    explicit ListColumnFitter(QTreeView* list);

    // Widths, order and sort indicator of the columns (QHeaderView's state).
    QByteArray SaveState() const;
    // False, with the columns unchanged, when the state does not fit them.
    bool RestoreState(const QByteArray& state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<int> SectionWidths() const;
    void Fit();
    void TakeGivenWidths();

    QTreeView* list_;
    QList<int> given_;
    bool fitting_ = false; // the header's resize signals come from Fit, not from the user
};
