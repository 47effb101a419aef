#pragma once

#include "FakePasswordStore.h"
#include "messages/MessageTable.h"
#include "session/Transport.h"
#include "ui/MailvaneApp.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <deque>

// The whole program with its real main window (offscreen) on a transport of
// the test's choice. Message boxes are answered from a queue (OK boxes need
// no answer) and recorded; a test that expects none checks `boxes` is empty.
struct WindowRig {
    MailvaneApp app;
    QList<MessageRequest> boxes;
    std::deque<MessageAnswer> answers;
    bool pressEnter = false; // once `answers` is used up: each question's default button, else "Nein"

    explicit WindowRig(std::unique_ptr<Transport> transport)
        : app(std::move(transport), std::make_unique<FakePasswordStore>())
    {
        app.Window().SetMessageBoxSeam([this](const MessageRequest& request) {
            boxes.append(request);
            if (request.buttons == MessageButtons::Ok)
                return MessageAnswer::Ok;
            if (answers.empty())
                return pressEnter ? request.defaultAnswer : MessageAnswer::No;
            const MessageAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        });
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
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const auto& box : boxes)
            texts.append(box.text);
        return texts;
    }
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
