#pragma once

#include <QAccessible>
#include <QModelIndex>
#include <QObject>
#include <functional>

class MessageTable;
class QTreeView;

// What a screen reader learns of the message list beyond what the item view
// itself reports: the current cell as the focus where the program puts the
// keys on a row (the view reports only a current cell that changes), and a
// change of the current row's mark the moment it happens, by any way of
// marking. The change is also written where everyone sees it, as
// "Nachricht 3 markiert" or "Nachricht 3 nicht markiert".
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

    QTreeView* list_;
    MessageTable& table_;
    std::function<void(const QString&)> showStatus_;
    bool currentRowMarked_ = false; // as last announced or found
    std::function<bool()> active_ = [] { return QAccessible::isActive(); };
    std::function<void(QAccessibleEvent*)> notify_ = [](QAccessibleEvent* event) {
        QAccessible::updateAccessibility(event);
    };
};
