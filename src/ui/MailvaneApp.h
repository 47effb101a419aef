#pragma once

#include "messages/MessageTable.h"
#include "session/Pop3Session.h"
#include "session/Transport.h"
#include "ui/MainWindow.h"

#include <memory>

// The program's objects, built and wired in one place: the message table, the
// connection, the main window and the session engine that joins them.
class MailvaneApp
{
public:
    explicit MailvaneApp(std::unique_ptr<Transport> transport);

    MessageTable& Table() { return table_; }
    Transport& Connection() { return *transport_; }
    MainWindow& Window() { return window_; }
    Pop3Session& Session() { return session_; }

private:
    MessageTable table_;
    std::unique_ptr<Transport> transport_;
    MainWindow window_;
    Pop3Session session_;
};
