#pragma once

#include "log/LogColour.h"
#include "session/SessionFailure.h"
#include "session/SessionMessages.h"
#include "util/MessageBox.h"
#include "util/ProgramInfo.h"

#include <QString>

#include <functional>

// What the session engine reports to the main window. The window implements
// it; tests record it.
class SessionView
{
public:
    virtual ~SessionView() = default;

    virtual void AppendLogText(const QString& text, LogColour colour) = 0;
    virtual void ShowStatusText(const QString& text) = 0;
    virtual void SetWindowCaption(const QString& caption) = 0;
    virtual void SetListCaption(const QString& caption) = 0;
    virtual void SetLoginButtonEnabled(bool enabled) = 0;
    virtual void SetDeleteButtonEnabled(bool enabled) = 0;
    virtual void ShowWaitProgress(int seconds) = 0;
    virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;
    // A failure, in the words of one table.
    virtual void ShowFailure(const SessionFailure& failure)
    {
        ShowMessage({MessageIcon::Error, MessageButtons::Ok, ProgramName(), FailureText(failure)});
    }
    // The whole mailbox is listed (after the status line said so).
    virtual void ListingComplete() {}
    // Opens a question or a note when no other is open: with several
    // accounts at work, one at a time. Called from the event loop.
    virtual void InTurn(std::function<void()> ask) { ask(); }
    // Log text as valid UTF-8 (ASCII is), as the server's replies mostly
    // are: the same text as bytes, without a round trip through UTF-16.
    virtual void AppendLogUtf8(const QByteArray& text, LogColour colour)
    {
        AppendLogText(QString::fromUtf8(text), colour);
    }
    virtual void AppendAccountLogUtf8(int account, const QByteArray& text, LogColour colour)
    {
        AppendAccountLogText(account, QString::fromUtf8(text), colour);
    }
    // The log of one of several accounts listed together.
    virtual void AppendAccountLogText(int /*account*/, const QString& text, LogColour colour)
    {
        AppendLogText(text, colour);
    }
};
