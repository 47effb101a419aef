#pragma once

#include <QStringList>

#include <QHostAddress>

#include "messages/MessageTable.h"
#include "session/Pop3Session.h"
#include "session/SessionView.h"
#include "session/Transport.h"
#include "FuzzCheck.h"
#include "MemoryServerTrust.h"
#include "ReplyFraming.h"

#include <QByteArray>
#include <QSet>

class HarnessView;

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
        framing_.Clear();
    }
    bool IsConnected() const override { return connected_; }
    void StartEncryption() override
    {
        handshakeStarted_ = true;
        framing_.Clear(); // what was said in the clear is over
    }
    void SetPinnedCertificate(const QByteArray&) override {}
    // The harness's server is always the same one: known by one address.
    QHostAddress PeerAddress() const override { return connected_ ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(); }

    // The user starts a deletion run with the rows marked now.
    void ConfirmDeletion();
    void Arrive(const QByteArray& bytes);
    void FinishHandshake();
    void Drop();
    void RejectCertificate();

    // What the user has said or the program knew when it started: the
    // harness's own account of whom the mailbox name may reach in the clear.
    void NoteConsent(const QString& host, quint16 port) { consented_.insert(MemoryServerTrust::Key(host, port)); }
    void NoteKnownToEncrypt(const QString& host, quint16 port)
    {
        knownToEncrypt_.insert(MemoryServerTrust::Key(host, port));
    }

    Pop3Session* session = nullptr;
    MessageTable* table = nullptr;

private:
    void TakeReplies();
    void CheckAccountDataInClear() const;
    std::optional<MessageIdentity> IdentifiedMessage(qint32 number) const;
    qsizetype ConfirmedRowByHeader(qint32 number) const;

    ReplyFraming framing_;
    bool connected_ = false;
    bool encrypted_ = false;
    bool handshakeStarted_ = false;
    // What UIDL and LIST said on this connection, and what UIDL said on the
    // connection that read the rows (one opened by a deletion run does not).
    ListingLines currentIds_;
    ListingLines currentSizes_;
    ListingLines listingIds_;
    QHash<qint32, QString> currentHeaderKeys_; // what TOP n 0 said, by number
    bool confirming_ = false;
    bool matchingConnection_ = false;

    QSet<QString> consented_;
    QSet<QString> knownToEncrypt_;

    // The deletion run: numbers of the rows marked when it was confirmed (or
    // for a new logon their ids and sizes and their header identities, and
    // how many rows held each id and each header identity), the DELE
    // commands sent in it and those answered +OK.
    QList<qint32> confirmed_;
    QList<MessageIdentity> confirmedIdentities_;
    QStringList confirmedHeaderKeys_; // beside confirmedIdentities_
    QHash<QByteArray, int> rowsWithId_;
    QHash<QString, int> rowsWithHeaderKey_;
    bool newLogonRun_ = false;
    int deletesSent_ = 0;
    int deletesAnsweredOk_ = 0;
};

// Swallows what the engine shows, checking the log as it grows, and answers
// every question as the fuzzer's input says.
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
    MessageAnswer ShowMessage(const MessageRequest& request) override;

    QStringList secrets; // the password, the token and the SASL responses: never in a command's log line or a box
    qsizetype logSize = 0;
    // The answer to the n-th question is Yes when bit n % 8 is set.
    unsigned char answers = 0;
    int questionsAsked = 0;
    Pop3Session* session = nullptr;
    HarnessTransport* transport = nullptr;
};

// Runs one input. Its first byte sets the account and what the program
// remembers of the server (see the .cpp), the second answers the questions;
// the rest is a list of events. A byte below 0xF0 is the length of a piece of
// server text that follows it; the others are user or network events.
void RunSessionInput(const QByteArray& input);
