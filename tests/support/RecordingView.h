#pragma once

#include "session/SessionView.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <deque>

// Records everything the session engine reports, in order.
class RecordingView : public SessionView
{
public:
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
    void ShowWaitProgress(int seconds) override { waitProgress = seconds; }
    MessageAnswer ShowMessage(const MessageRequest& request) override
    {
        messages.append(request);
        events.append(QStringLiteral("message:") + request.text);
        if (request.buttons == MessageButtons::Ok)
            return MessageAnswer::Ok;
        if (answers.empty())
            return pressEnter ? request.defaultAnswer : MessageAnswer::No;
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    void ShowFailure(const SessionFailure& failure) override
    {
        failures.append(failure);
        SessionView::ShowFailure(failure);
    }

    // The log as one text, and the texts of the error boxes shown.
    QString LogText() const
    {
        QString text;
        for (const auto& entry : log)
            text += entry.second;
        return text;
    }
    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const auto& message : messages)
            texts.append(message.text);
        return texts;
    }

    QList<QPair<LogColour, QString>> log;
    QStringList events;
    QList<MessageRequest> messages;
    QList<SessionFailure> failures; // shown as error boxes, so also in `messages`
    std::deque<MessageAnswer> answers;
    bool pressEnter = false; // once `answers` is used up: each question's default button, else "Nein"
    QString statusText;
    QString windowCaption;
    QString listCaption = QStringLiteral("Nachrichtenübersicht");
    bool loginEnabled = true;
    bool deleteEnabled = false;
    int waitProgress = 0;
};
