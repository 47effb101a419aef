#pragma once

#include "messages/MessageTable.h"
#include "session/Pop3Session.h"
#include "session/SessionView.h"
#include "session/Transport.h"
#include "FuzzCheck.h"

#include <QByteArray>
#include <QHash>
#include <deque>

// The transport of the session target: it plays the server's side from the
// fuzzer's input and checks every command the engine sends.
class HarnessTransport : public Transport
{
    Q_OBJECT

public:
    using Transport::Transport;

    void ConnectToHost(const QString& host, quint16 port, bool encrypted) override;
    void Send(const QByteArray& bytes) override;
    void Close() override
    {
        connected_ = false;
        ForgetReplies();
    }
    bool IsConnected() const override { return connected_; }
    void StartEncryption() override
    {
        handshakeStarted_ = true;
        ForgetReplies(); // what was said in the clear is over
    }
    void SetPinnedCertificate(const QByteArray&) override {}

    // The user confirmed a deletion run with these rows marked.
    void RunConfirmed();
    void Arrive(const QByteArray& bytes);
    void FinishHandshake();
    void Drop();
    void RejectCertificate();

    Pop3Session* session = nullptr;
    MessageTable* table = nullptr;
    class HarnessView* view = nullptr;

private:
    // The server's side as the engine receives it, framed here on its own:
    // the replies in command order, and from UIDL and LIST the id and size
    // of every message number of the current session.
    void ForgetReplies();
    void FrameReplies();
    void NoteCommand(const QByteArray& line);
    bool DeleteMatchesMarkedRow(qint32 number) const;

    struct Awaited {
        QByteArray command; // "" for the greeting
        bool multiLine;     // a +OK reply goes on to the dot line
    };
    std::deque<Awaited> awaited_;
    QByteArray received_;
    QHash<qint32, QList<QByteArray>> currentIds_;
    QHash<qint32, QList<QByteArray>> currentSizes_;

    bool connected_ = false;
    bool encrypted_ = false;
    bool handshakeStarted_ = false;
    // The deletion run: numbers of the rows marked when it was confirmed (or
    // after a new logon their ids and sizes), and the DELE commands sent in it.
    QList<qint32> confirmed_;
    QList<MessageIdentity> confirmedIdentities_;
    bool newLogonRun_ = false;
    int deletesSent_ = 0;
};

// Swallows what the engine shows, checking the log as it grows.
class HarnessView : public SessionView
{
public:
    void AppendLogText(const QString& text, LogColour colour) override;
    void ShowStatusText(const QString&) override {}
    void SetWindowCaption(const QString&) override {}
    void SetListCaption(const QString&) override {}
    void SetLoginButtonEnabled(bool) override {}
    void SetDeleteButtonEnabled(bool) override {}
    void ShowWaitProgress(int) override {}
    MessageAnswer ShowMessage(const MessageRequest& request) override
    {
        FUZZ_CHECK(!request.text.contains(password), "password in a message box");
        return request.buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }

    QString password; // checked when set
    qsizetype logSize = 0;
    int deletedNotes = 0; // "Nachricht wurde gelöscht": a DELE answered +OK
};

// Runs one input: the first byte chooses the connection security, the rest is
// a list of events. A byte below 0xF0 is the length of a piece of server text
// that follows it; the others are user or network events (see the .cpp).
void RunSessionInput(const QByteArray& input);
