#pragma once

#include <QAccessible>
#include <QModelIndex>
#include <QObject>
#include <QWidget>
#include <functional>

class MessageTable;
class QTreeView;

// A notification that is never drawn: a screen reader reads its name when it
// is said to show (see Accessibility.cpp for its role). It sits beside the
// list, since a list's accessible children are its cells.
class MarkNotice : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

// What a screen reader learns of the message list beyond what the item view
// itself reports: the current cell as the focus where the program puts the
// keys on a row (the view reports only a current cell that changes), and a
// change of the current row's mark the moment it happens, by any way of
// marking. The change is also written where everyone sees it, as
// "Nachricht 3 markiert" or "Nachricht 3 nicht markiert".
//
// A screen reader does not read the changed mark of the cell it is on: Orca
// 43 ignores a name change of a table cell, reads a repeated focus event only
// for another object, and reads a "checked" change of a Qt 6.4 cell as
// nothing (it looks for an action named "toggle", Qt names it "Toggle").
// So the change is also said as a notification, "markiert" or "nicht
// markiert", which Orca reads at once.
class ListAnnouncer : public QObject
{
public:
    ListAnnouncer(QTreeView* list, MessageTable& table, std::function<void(const QString&)> showStatus);

    // Whether assistive technology listens; only then are its events made.
    void SetAssistiveTechnologyProbe(std::function<bool()> probe) { active_ = std::move(probe); }
    // Where the events go; tests record them.
    void SetAccessibilityNotifier(std::function<void(QAccessibleEvent*)> notify) { notify_ = std::move(notify); }

    // The current cell gets the focus, so that it is read.
    void AnnounceCurrentCell();

private:
    void OnCurrentChanged(const QModelIndex& current);
    void OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    QAccessibleInterface* Cell(const QModelIndex& index) const;
    void Notify(const QString& text);

    QTreeView* list_;
    MessageTable& table_;
    std::function<void(const QString&)> showStatus_;
    bool currentRowMarked_ = false; // as last announced or found
    MarkNotice* notice_;
    std::function<bool()> active_ = [] { return QAccessible::isActive(); };
    std::function<void(QAccessibleEvent*)> notify_ = [](QAccessibleEvent* event) {
        QAccessible::updateAccessibility(event);
    };
};
