#pragma once

#include "SentLines.h"
#include "session/TcpTransport.h"

// A real TCP connection that keeps a record of what was sent, as
// FakeTransport does, and how much of it went before the connection was
// encrypted.
class RecordingTcpTransport : public TcpTransport
{
public:
    RecordingTcpTransport()
    {
        connect(this, &Transport::Encrypted, this, [this] { linesInClear = sent.size(); });
    }
    void Send(const QByteArray& bytes) override
    {
        RecordSentLines(sent, bytes);
        TcpTransport::Send(bytes);
    }

    QStringList sent;
    qsizetype linesInClear = -1; // -1: never encrypted
};
