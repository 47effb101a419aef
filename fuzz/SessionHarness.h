#pragma once

#include "messages/MessageTable.h"
#include "session/Pop3Session.h"
#include "session/SessionView.h"
#include "session/Transport.h"

#include <QByteArray>

// The transport of the session target: it plays the server's side from the
// fuzzer's input and checks every command the engine sends.
class HarnessTransport : public Transport
{
    Q_OBJECT

public:
    using Transport::Transport;

    void ConnectToHost(const QString& host, quint16 port, bool encrypted) override;
    void Send(const QByteArray& bytes) override;
    void Close() override { connected_ = false; }
    bool IsConnected() const override { return connected_; }
    void StartEncryption() override { handshakeStarted_ = true; }
    void SetPinnedCertificate(const QByteArray&) override {}

    // Something happened that may be answered by exactly one command.
    void AllowOneCommand() { allowance_ = 1; }
    void Arrive(const QByteArray& bytes);
    void FinishHandshake();
    void Drop();
    void RejectCertificate();

    Pop3Session* session = nullptr;
    MessageTable* table = nullptr;

private:
    bool connected_ = false;
    bool encrypted_ = false;
    bool handshakeStarted_ = false;
    int allowance_ = 0;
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
        return request.buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }

    QString password; // checked when set
    qsizetype logSize = 0;
};

// Runs one input: the first byte chooses the connection security, the rest is
// a list of events. A byte below 0xF0 is the length of a piece of server text
// that follows it; the others are user or network events (see the .cpp).
void RunSessionInput(const QByteArray& input);
