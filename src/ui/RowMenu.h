#pragma once

#include "ui/SpamLearningMenu.h"

#include <QObject>

class QMenu;

// The list's context menu for one row: marking by sender, domain, subject or
// condition, the block and trust lists, and the spam filter's submenu.
class RowMenu : public QObject
{
    Q_OBJECT

public:
    // `window` parents the menu and the dialogs; `ask` shows message boxes;
    // `showStatus` writes the status line.
    RowMenu(MessageTable& table, QWidget* window, MessageBoxSeam ask, std::function<void(const QString&)> showStatus);

    void AttachRun(RunController* run) { context_.run = run; }
    void AttachSenderLists(SenderListSettings* lists) { context_.senderLists = lists; }
    void AttachSpamJudge(SpamJudge* judge, SpamSettings* settings) { spam_.AttachSpamJudge(judge, settings); }

    // The menu for the row at `position`, owned by the window.
    QMenu* Create(int position);

private:
    // Puts an entry on one list (and takes it off the other), stores both.
    void PutOnList(const QString& entry, bool blocked);
    void MarkByCondition();
    void EditLists();

    RowMenuContext context_;
    SpamLearningMenu spam_; // works with context_
};
