#pragma once

#include "FakeTransport.h"
#include "MemoryServerTrust.h"
#include "RecordingView.h"
#include "messages/MessageTable.h"
#include "session/Pop3Session.h"

// The session engine with its table, an in-memory transport and a recording
// view; the watchdog's tick shortened.
struct EngineRig {
    MessageTable table;
    FakeTransport transport;
    RecordingView view;
    MemoryServerTrust trust;
    Pop3Session session {table, transport, view};

    explicit EngineRig(ConnectionSecurity security = ConnectionSecurity::None, qint32 port = 110)
    {
        session.Account() = {QStringLiteral("pop.example.org"), port, QStringLiteral("anna"), QStringLiteral("Geheim 1"),
                             security};
        session.SetTickInterval(1);
        session.SetServerTrust(&trust);
    }
    void Server(const QByteArray& bytes) { transport.Feed(bytes); }

    // Greeting and logon in lock-step ("Keine": no CAPA), and an empty UIDL
    // list; LIST 1 is then in flight.
    void LogOn()
    {
        session.StartSession();
        Server("+OK ready\r\n");
        Server("+OK\r\n");
        Server("+OK Logged in.\r\n");
        Server("+OK\r\n.\r\n");
    }
    // Greeting, a CAPA reply that offers PIPELINING but no STLS, logon (the
    // user agreed to clear text before) and an empty UIDL list; the
    // multi-line LIST is then in flight.
    void LogOnPipelined()
    {
        session.Account().Security = ConnectionSecurity::Automatic;
        trust.AllowClearText(session.Account().ServerName, quint16(session.Account().ServerPort));
        session.StartSession();
        Server("+OK ready\r\n");
        Server("+OK\r\nTOP\r\nUSER\r\nPIPELINING\r\nUIDL\r\n.\r\n");
        Server("+OK\r\n");
        Server("+OK Logged in.\r\n");
        Server("+OK\r\n.\r\n");
    }
    bool ListingComplete() const { return view.statusText == QStringLiteral(" Konto komplett eingelesen"); }

    // The log lines of the commands sent, without their line ends.
    QStringList Commands() const
    {
        QStringList commands;
        for (const auto& entry : view.log) {
            if (entry.second.startsWith(QLatin1String("--> SEND(")))
                commands.append(entry.second.trimmed());
        }
        return commands;
    }
    void ForgetSent()
    {
        transport.sent.clear();
        transport.writes = 0;
        view.log.clear();
    }
};
