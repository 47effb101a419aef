/*
 * Records every call the session engine makes on its view, so a test can check both the state and
 * the order. Each setter stores the latest value in a field and appends a "kind:value" entry to
 * events. Log text goes only to log, and wait progress only to waitProgress. Questions are
 * recorded and answered through the inherited MessageBoxAnswers script.
 */
#pragma once

#include "MessageBoxAnswers.h"
#include "session/SessionView.h"

#include <QList>
#include <QPair>
#include <QStringList>

// Records everything the session engine reports, in order; answers its
// questions from the script in MessageBoxAnswers.
class RecordingView : public SessionView, public MessageBoxAnswers
{
public:
    // Log lines keep their colour and are not added to events.
    void AppendLogText(const QString& text, LogColour colour) override { log.append({colour, text}); }
    void ShowStatusText(const QString& text) override
    {
        statusText = text;
        events.append(QStringLiteral("status:") + text);
    }
    void SetWindowCaption(const QString& caption) override
    {
        windowCaption = caption;
        events.append(QStringLiteral("caption:") + caption);
    }
    void SetListCaption(const QString& caption) override
    {
        listCaption = caption;
        events.append(QStringLiteral("list:") + caption);
    }
    void SetLoginButtonEnabled(bool enabled) override
    {
        loginEnabled = enabled;
        events.append(QStringLiteral("login:") + QLatin1String(enabled ? "on" : "off"));
    }
    void SetDeleteButtonEnabled(bool enabled) override
    {
        deleteEnabled = enabled;
        events.append(QStringLiteral("delete:") + QLatin1String(enabled ? "on" : "off"));
    }
    // Only the latest number of seconds is kept, with no event.
    void ShowWaitProgress(int seconds) override { waitProgress = seconds; }
    MessageAnswer ShowMessage(const MessageRequest& request) override
    {
        // The event is added before the scripted answer is taken, so events shows the box even
        // when it needs no answer.
        events.append(QStringLiteral("message:") + request.text);
        return Answer(request);
    }

    void ShowFailure(const SessionFailure& failure) override
    {
        failures.append(failure);
        // After recording it, the failure is passed on to the base class's handling.
        SessionView::ShowFailure(failure);
    }

    // The log as one text.
    QString LogText() const
    {
        QString text;
        for (const auto& entry : log)
            text += entry.second;
        return text;
    }

    QList<QPair<LogColour, QString>> log;
    QStringList events;
    QList<SessionFailure> failures; // shown as error boxes, so also in `messages`
    QString statusText;
    QString windowCaption;
    // The starting values are the ones checked against before the engine sets anything.
    QString listCaption = QStringLiteral("Nachrichtenübersicht");
    bool loginEnabled = true;
    bool deleteEnabled = false;
    int waitProgress = 0;
};
