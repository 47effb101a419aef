#pragma once

#include "MailboxGenerator.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// A real POP3 server of the tests on 127.0.0.1, started by the test with a
// maildir the test writes: what the tests that run against every server
// need of it.
class Pop3ServerFixture
{
public:
    virtual ~Pop3ServerFixture() = default;

    virtual QString Name() const = 0;
    // Why this server cannot run here (for a test to skip), empty when it can.
    virtual QString WhyUnavailable() const { return {}; }
    // Writes the maildir and the configuration, starts the server and waits
    // until it accepts connections. On failure ErrorText() says why.
    virtual bool Start(const QList<GeneratedMessage>& messages) = 0;
    virtual void Stop() = 0;
    // Before Start or Restart: TLS with this certificate and key (PEM files),
    // STLS on Port() and TLS from the first byte on TlsPort().
    virtual void UseTls(const QString& certificateFile, const QString& keyFile) = 0;
    // Stops and starts again on the same ports and maildir.
    virtual bool Restart() = 0;

    virtual quint16 Port() const = 0;
    virtual quint16 TlsPort() const = 0;
    virtual QString User() const = 0;
    virtual QString Password() const = 0;
    virtual QString ErrorText() const = 0;
    virtual QString MaildirPath() const = 0;
    // What the server logged so far.
    virtual QString LogText() const = 0;

    // Ends every POP3 connection at the server's side, as a server does that
    // logs idle clients out; returns how many there were.
    virtual int EndConnections() = 0;

    // Sequence numbers (X-Mailvane-Seq) of the messages the maildir still holds, sorted.
    QList<int> RemainingSequences() const;
    // The size a server lists for each message as its file is now (CR LF
    // line ends), by sequence number.
    QHash<int, qint64> StoredSizes() const;
};

// The servers every real-server test runs against, by name.
QStringList Pop3ServerNames();
std::unique_ptr<Pop3ServerFixture> MakePop3Server(const QString& name);
