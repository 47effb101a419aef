#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <map>

// Shown in `window` itself, not in a window of its own.
inline bool ShownIn(QWidget* widget, QWidget* window)
{
    return widget->window() == window && widget->isVisibleTo(window);
}

// The captions in `window` (a window, dialog or menu) that share their access
// key with another one: captioned buttons, group boxes, labels with a buddy
// and actions.
inline QStringList SharedAccessKeys(QWidget* window)
{
    QStringList captions;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (ShownIn(button, window))
            captions.append(button->text());
    }
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
        if (ShownIn(box, window))
            captions.append(box->title());
    }
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy() && ShownIn(label, window))
            captions.append(label->text());
    }
    for (QAction* action : window->actions()) {
        if (action->isVisible() && !action->isSeparator())
            captions.append(action->text());
    }
    std::map<QKeySequence, QStringList> byKey;
    for (const QString& caption : captions) {
        const QKeySequence key = QKeySequence::mnemonic(caption);
        if (!key.isEmpty())
            byKey[key].append(caption);
    }
    QStringList shared;
    for (const auto& [key, sharing] : byKey) {
        if (sharing.size() > 1)
            shared.append(sharing.join(QStringLiteral(" / ")));
    }
    return shared;
}
