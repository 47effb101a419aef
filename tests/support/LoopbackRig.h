#pragma once

#include "MemoryServerTrust.h"
#include "RecordingView.h"
#include "messages/MessageTable.h"
#include "session/Pop3Session.h"
#include "session/TcpTransport.h"

// The session engine on a real TCP connection to 127.0.0.1, with a recording
// view and a watchdog whose 120 ticks pass in about a quarter of a second.
struct LoopbackRig {
    MessageTable table;
    TcpTransport transport;
    RecordingView view;
    MemoryServerTrust trust;
    Pop3Session session {table, transport, view};

    explicit LoopbackRig(quint16 port)
    {
        session.Account() = {QStringLiteral("127.0.0.1"), port, QStringLiteral("anna"), QStringLiteral("Geheim 1"),
                             ConnectionSecurity::None};
        session.SetTickInterval(2);
        session.SetServerTrust(&trust);
    }
    // As if the user had agreed before to log on to this server without encryption.
    void AgreeToClearText() { trust.AllowClearText(session.Account().ServerName, quint16(session.Account().ServerPort)); }
    bool ListingComplete() const { return view.statusText == QStringLiteral(" Konto komplett eingelesen"); }
    bool Settled() const { return !view.messages.isEmpty() || ListingComplete(); }
    int NotesAbout(const QString& note) const { return view.LogText().count(note); }
};
