#pragma once

#include "MailboxGenerator.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// A real POP3 server of the tests on 127.0.0.1, started by the test with a
// maildir the test writes: what the tests that run against every server
// need of it, and what the servers' fixtures do alike (a folder of their
// own, one server process, its ports, TLS files and log file).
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
    virtual void Stop();
    // Before Start or Restart: TLS with this certificate and key (PEM files),
    // STLS on Port() and TLS from the first byte on TlsPort().
    void UseTls(const QString& certificateFile, const QString& keyFile);
    // Stops and starts again on the same ports and maildir.
    bool Restart();

    quint16 Port() const { return port_; }
    quint16 TlsPort() const { return tlsPort_; }
    virtual QString User() const = 0;
    QString Password() const { return QStringLiteral("Geheim123"); }
    QString ErrorText() const { return error_; }
    virtual QString MaildirPath() const = 0;
    // What the server logged so far.
    virtual QString LogText() const;

    // Ends every POP3 connection at the server's side, as a server does that
    // logs idle clients out; returns how many there were.
    int EndConnections();

    // Sequence numbers (X-Mailvane-Seq) of the messages the maildir still holds, sorted.
    QList<int> RemainingSequences() const;
    // The size a server lists for each message as its file is now (CR LF
    // line ends), by sequence number.
    QHash<int, qint64> StoredSizes() const;

protected:
    // `logFile` in the fixture's folder; `connectionCommand`: the command
    // name of the server's processes that each serve one connection.
    Pop3ServerFixture(QString logFile, QByteArray connectionCommand);

    // Writes the configuration for the ports and TLS files chosen, then
    // starts the server and waits for its greeting.
    virtual bool Launch() = 0;
    bool UsesTls() const { return !certificateFile_.isEmpty(); }
    // Writes `content` to the file at `path`; false when it cannot.
    static bool WriteFile(const QString& path, const QByteArray& content);

    QString root_; // the fixture's folder: configuration, maildir, log
    QProcess process_;
    quint16 port_ = 0;
    quint16 tlsPort_ = 0;
    QString certificateFile_;
    QString keyFile_;
    QString error_;

private:
    QString logFile_;
    QByteArray connectionCommand_;
};

// The servers every real-server test runs against, by name.
QStringList Pop3ServerNames();
std::unique_ptr<Pop3ServerFixture> MakePop3Server(const QString& name);
