#pragma once

#include "log/LogColour.h"
#include "util/MessageBox.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What may start or be asked for now, as the run controller sees it.
struct RunState {
    bool canStart = true;   // a logon may start (no run holds the connection)
    bool canListAll = true; // every named account may be listed
    bool canDelete = false; // rows of a complete listing can be deleted
    bool signingIn = false; // a sign-in in the browser (or by refresh) is under way; it can be cancelled
    bool operator==(const RunState&) const = default;
};

// What a run shows and asks: the window implements it, tests record it.
// Account 0's log is the window's own; with several accounts listed
// together, each has a log of its own (ShowAccounts).
class RunView
{
public:
    virtual ~RunView() = default;

    virtual void AppendLogText(int account, const QString& text, LogColour colour) = 0;
    // Valid UTF-8 (ASCII is), as the server's replies mostly are.
    virtual void AppendLogUtf8(int account, const QByteArray& text, LogColour colour) = 0;
    virtual void ShowStatusText(const QString& text) = 0;
    virtual void SetWindowCaption(const QString& caption) = 0;
    virtual void SetListCaption(const QString& caption) = 0;
    virtual void ShowRunState(const RunState& state) = 0;
    virtual void ShowWaitProgress(int seconds) = 0;
    virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;
    // The accounts of the rows: several names, each with a log of its own;
    // none when one account is read.
    virtual void ShowAccounts(const QStringList& names) = 0;
    // The rows of a listing are complete (sort them, put the focus there);
    // the controller marks by rule afterwards.
    virtual void ListingComplete() = 0;
    // Marked rows the window's filter hides: the deletion question says so.
    virtual int HiddenMarkedRows() const { return 0; }
};
