#pragma once

#include "log/LogColour.h"
#include "util/MessageBox.h"

#include <QObject>
#include <vector>

class LogView;
class QComboBox;
class QGroupBox;
class QWidget;

// The protocol frame's logs: the window's own, and with several accounts
// listed together one for each, chosen above the log.
class AccountLogs : public QObject
{
    Q_OBJECT

public:
    // Builds the window's log ("T") and the chooser in `frame`; `ask` shows
    // the logs' errors.
    AccountLogs(QGroupBox* frame, MessageBoxSeam ask);

    LogView* OwnLog() const { return log_; }
    QWidget* Chooser() const { return chooserBox_; }
    void AppendText(int account, const QString& text, LogColour colour);
    void AppendUtf8(int account, const QByteArray& text, LogColour colour);
    // Several names: a log for each; fewer: the window's own log alone.
    void ShowAccounts(const QStringList& names);
    // Every log where the window's own is.
    void Place();

private:
    void ShowAccountLog(int account);
    LogView* NewLog();
    LogView* LogOf(int account) const;

    QGroupBox* frame_;
    MessageBoxSeam ask_;
    LogView* log_;
    QWidget* chooserBox_;
    QComboBox* chooser_;
    std::vector<LogView*> logs_; // the first is the window's own log
};
