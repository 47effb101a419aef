#pragma once

#include "util/MessageBox.h"

#include <QList>
#include <QStringList>
#include <deque>

// Message boxes answered as a test scripted them, and recorded. OK boxes need
// no answer; a question takes the next of `answers`, and once those are used
// up the default button if `pressEnter` is set, else "Nein".
struct MessageBoxAnswers {
    QList<MessageRequest> messages;
    std::deque<MessageAnswer> answers;
    bool pressEnter = false;

    MessageAnswer Answer(const MessageRequest& request)
    {
        messages.append(request);
        if (request.buttons == MessageButtons::Ok)
            return MessageAnswer::Ok;
        if (answers.empty())
            return pressEnter ? request.defaultAnswer : MessageAnswer::No;
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const MessageRequest& message : messages)
            texts.append(message.text);
        return texts;
    }
};
