/*
 * Manages the protocol frame's logs. One LogView is built at start and serves alone until
 * ShowAccounts gets two or more names. From then on, each further account gets its own LogView,
 * stacked at the same geometry, and a combo box above the logs picks which one is visible. Text
 * for an account goes through LogOf to that account's log, or to the window's own log when no such
 * account exists. The other logs copy the own log's geometry only in Place, ShowAccounts and
 * ShowAccountLog.
 */
#include "AccountLogs.h"

#include "ui/LogView.h"
#include "util/ProgramInfo.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

AccountLogs::AccountLogs(QGroupBox* frame, MessageBoxSeam ask)
    : QObject(frame)
    , frame_(frame)
    , ask_(std::move(ask))
{
    // The own log is built before the chooser, so the chooser box, created later in the same
    // frame, lies above it; ShowAccounts raises it again after adding logs.
    log_ = NewLog();
    log_->setObjectName(QStringLiteral("T"));
    log_->setAccessibleName(tr("Kommunikationsprotokoll"));
    log_->setGeometry(8, 16, 601, 73);
    chooserBox_ = new QWidget(frame_);
    chooserBox_->setObjectName(QStringLiteral("LogChooser"));
    chooserBox_->setGeometry(409, 0, 200, 16);
    auto* layout = new QHBoxLayout(chooserBox_);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(tr("Pro&tokoll:"), chooserBox_);
    chooser_ = new QComboBox(chooserBox_);
    label->setBuddy(chooser_);
    layout->addWidget(label);
    layout->addWidget(chooser_, 1);
    chooserBox_->hide();
    // A change of the combo's index makes the matching log the visible one.
    connect(chooser_, &QComboBox::currentIndexChanged, this, &AccountLogs::ShowAccountLog);
}

LogView* AccountLogs::NewLog()
{
    auto* log = new LogView(frame_);
    // Each log's errors become an error box with an OK button, shown through the seam given to the
    // constructor.
    log->SetErrorReporter(
        [this](const QString& text) { ask_({MessageIcon::Error, MessageButtons::Ok, ProgramName(), text}); });
    return log;
}

LogView* AccountLogs::LogOf(int account) const
{
    // Account 0 and any number out of range fall back to the own log, which is also logs_[0] when
    // several accounts are listed. With three names, account 2 gives logs_[2] and account 5 gives
    // the own log. With logs_ empty, every account gives the own log.
    return account > 0 && size_t(account) < logs_.size() ? logs_[account] : log_;
}

void AccountLogs::AppendText(int account, const QString& text, LogColour colour)
{
    LogOf(account)->Append(text, colour);
}

void AccountLogs::AppendUtf8(int account, const QByteArray& text, LogColour colour)
{
    LogOf(account)->AppendUtf8(text, colour);
}

void AccountLogs::Place()
{
    // Covers the own log too, which then gets its own geometry back. Does nothing while only the
    // own log exists.
    for (LogView* log : logs_)
        log->setGeometry(log_->geometry());
}

void AccountLogs::ShowAccounts(const QStringList& names)
{
    // Starts at 1 because index 0 is the own log, which is kept. The others are deleted once
    // control returns to the event loop.
    for (size_t i = 1; i < logs_.size(); ++i)
        logs_[i]->deleteLater();
    logs_.clear();
    // Signals are blocked so that emptying the combo does not reach ShowAccountLog while logs_ is
    // being rebuilt.
    chooser_->blockSignals(true);
    chooser_->clear();
    chooser_->blockSignals(false);
    // The own log may have been hidden while another account's log was shown, and its accessible
    // name may still carry that account's name.
    log_->show();
    log_->setAccessibleName(tr("Kommunikationsprotokoll"));
    // Zero or one name needs no chooser; all text then goes to the own log.
    if (names.size() < 2) {
        chooserBox_->hide();
        return;
    }
    // The window's own log is the first account's; the others get theirs,
    // each with its own bound, in the same place.
    logs_.push_back(log_);
    for (int i = 1; i < names.size(); ++i) {
        LogView* log = NewLog();
        log->setObjectName(QStringLiteral("T%1").arg(i));
        log->setGeometry(log_->geometry());
        log->hide();
        logs_.push_back(log);
    }
    // Filling the combo silently leaves the first log's selection to the explicit
    // ShowAccountLog(0) below, which runs once every log exists.
    chooser_->blockSignals(true);
    chooser_->addItems(names);
    chooser_->blockSignals(false);
    chooserBox_->show();
    chooserBox_->raise();
    ShowAccountLog(0);
}

void AccountLogs::ShowAccountLog(int account)
{
    // A combo index of -1, as when it is emptied, changes nothing.
    if (account < 0 || size_t(account) >= logs_.size())
        return;
    for (size_t i = 0; i < logs_.size(); ++i) {
        // Each log takes the own log's geometry first, so a log created before a resize still
        // lands in place.
        logs_[i]->setGeometry(log_->geometry());
        logs_[i]->setVisible(int(i) == account);
    }
    //: %1: the account's name
    logs_[account]->setAccessibleName(tr("Kommunikationsprotokoll: %1").arg(chooser_->itemText(account)));
}
