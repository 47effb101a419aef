#pragma once

#include "util/MessageBox.h"

#include <functional>

class MessageTable;
class QWidget;
class RunController;
class SenderListSettings;

// What the row menu's actions work with: the rows, the window that parents
// dialogs, message boxes, the status line, the run (told of unreadable lists
// and of a failing spam filter) and the sender lists.
struct RowMenuContext {
    MessageTable& table;
    QWidget* window;
    MessageBoxSeam ask;
    std::function<void(const QString&)> showStatus;
    RunController* run = nullptr;
    SenderListSettings* senderLists = nullptr;
};
