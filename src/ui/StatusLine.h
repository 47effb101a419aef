#pragma once

#include <QStatusBar>

class QLabel;

// The window's status bar: the status text, announced to assistive
// technology with every change, and the time and date kept current.
class StatusLine : public QStatusBar
{
    Q_OBJECT

public:
    explicit StatusLine(QWidget* parent);

    void SetText(const QString& text);

private:
    void UpdateClock();

    QLabel* status_;
    QLabel* time_;
    QLabel* date_;
};
