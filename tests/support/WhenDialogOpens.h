#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

// Runs `action` on the dialog of type `Dialog` once it is open and modal:
// the test goes on to open it with exec(), which returns only when the
// action has closed it.
template <typename Dialog>
void WhenDialogOpens(std::function<void(Dialog*)> action)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        action(dialog);
    });
    poll->start(10);
}
