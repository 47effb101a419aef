#pragma once

#include <QObject>

class MessageTable;
class QLineEdit;
class QTreeView;

// The filter above the list (Ctrl+F): rows whose sender, recipient and
// subject do not contain its text are hidden in the view. The table keeps
// every row, its positions and its marks, so a hidden row stays marked.
class ListFilter : public QObject
{
    Q_OBJECT

public:
    // The field is made in the list's parent and stays hidden until shown.
    ListFilter(QTreeView* list, MessageTable& table);

    QLineEdit* Field() const { return field_; }
    // While shown, the field takes the top of the list's place; called
    // after the list was put where the window's size puts it.
    void Place();
    void Show();
    // Every row shows again.
    void Hide();
    // The rows hidden or shown for the present text.
    void Apply();
    int HiddenMarkedRows() const;

signals:
    // The field was shown or hidden: the controls are to be placed anew.
    void Toggled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeView* list_;
    MessageTable& table_;
    QLineEdit* field_;
};
