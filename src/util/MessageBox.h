#pragma once

#include <QString>
#include <functional>

// Every message box of the program goes through one function object, so tests
// can answer the boxes and read what they said.
enum class MessageIcon { Error, Information, Question };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
    QString title;
    QString text;
    // The answer of Enter; Escape gives No. Questions whose Yes is risky
    // default to No.
    MessageAnswer defaultAnswer = MessageAnswer::Yes;
    // A check box under the text when the caption is not empty; `checked`
    // holds its state when the box opens, and the box leaves the user's
    // choice there.
    QString checkBoxText {};
    bool* checked = nullptr;
};

using MessageBoxSeam = std::function<MessageAnswer(const MessageRequest&)>;
