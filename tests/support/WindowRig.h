#pragma once

#include "FakePasswordStore.h"
#include "MessageBoxAnswers.h"
#include "messages/MessageTable.h"
#include "session/Transport.h"
#include "ui/MailvaneApp.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeView>

// The whole program with its real main window (offscreen) on a transport of
// the test's choice. Message boxes are answered and recorded as in
// MessageBoxAnswers; a test that expects none checks `messages` is empty.
struct WindowRig : MessageBoxAnswers {
    FakePasswordStore* passwords = new FakePasswordStore; // owned by the program
    MailvaneApp app;

    explicit WindowRig(std::unique_ptr<Transport> transport)
        : app(std::move(transport), std::unique_ptr<PasswordStore>(passwords))
    {
        app.Window().SetMessageBoxSeam([this](const MessageRequest& request) { return Answer(request); });
        app.Window().show();
    }

    // As if the user had agreed before to log on without encryption: the
    // clear-text question has tests of its own.
    void Start(const QString& host, quint16 port, const QString& mailbox, const QString& password,
               ConnectionSecurity security = ConnectionSecurity::None)
    {
        app.Trust().AllowClearText(host, port);
        app.Session().Account() = {host, port, mailbox, password, security};
        app.Session().StartSession();
    }
    QString Status() { return app.Window().findChild<QLabel*>(QStringLiteral("StatusPanel"))->text(); }
    QTreeView* List() { return app.Window().findChild<QTreeView*>(QStringLiteral("LV")); }
    QPushButton* Button(int index) { return app.Window().Button(index); }
    QString ListCaption() { return app.Window().findChild<QWidget*>(QStringLiteral("Frame2"))->property("title").toString(); }
    // Selects the rows at these positions in the list, as the user would.
    void SelectRows(const QList<int>& positions)
    {
        app.Table().ReportPendingRows();
        List()->clearSelection();
        for (int position : positions)
            List()->selectionModel()->select(app.Table().index(position - 1, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};
