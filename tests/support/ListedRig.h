#pragma once

#include "FakeTransport.h"
#include "WindowRig.h"

#include <QCoreApplication>
#include <QHeaderView>

// The whole program after anna's mailbox at pop.example.org was listed on an
// in-memory connection, in one of two ways.
enum class ListedMailbox {
    // Subjects "Eins" and "Zwei", sizes 10, 30 and 20; the third message's
    // TOP reply never ends: the server closed the connection in it.
    ThirdCutOff,
    // No headers, sizes 300, 100 and 200; the listing ends and the
    // connection stays, so the mailbox can be listed again.
    BySize,
};

struct ListedRig : WindowRig {
    FakeTransport* transport;
    ListedMailbox listing;

    explicit ListedRig(ListedMailbox how = ListedMailbox::ThirdCutOff)
        : ListedRig(new FakeTransport, how)
    {
    }
    ListedRig(FakeTransport* fake, ListedMailbox how)
        : WindowRig(std::unique_ptr<Transport>(fake))
        , transport(fake)
        , listing(how)
    {
        ReadMailbox();
    }

    void ReadMailbox()
    {
        Start(QStringLiteral("pop.example.org"), 110, QStringLiteral("anna"), QStringLiteral("x"));
        if (listing == ListedMailbox::ThirdCutOff) {
            for (const char* reply : {"+OK\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n.\r\n", "+OK 1 10\r\n",
                                      "+OK\r\nSubject: Eins\r\n.\r\n", "+OK 2 30\r\n", "+OK\r\nSubject: Zwei\r\n.\r\n",
                                      "+OK 3 20\r\n", "+OK\r\nSubj"})
                transport->Feed(reply);
            transport->Fail(Transport::Failure::ClosedByServer);
            QCoreApplication::processEvents(); // the error box comes from the event loop
        } else {
            for (const char* reply : {"+OK\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n.\r\n", "+OK 1 300\r\n", "+OK\r\n.\r\n",
                                      "+OK 2 100\r\n", "+OK\r\n.\r\n", "+OK 3 200\r\n", "+OK\r\n.\r\n", "-ERR\r\n"})
                transport->Feed(reply);
        }
        app.Table().ReportPendingRows();
    }
    MainWindow& Window() { return app.Window(); }
    QHeaderView* Header() { return List()->header(); }
    // The rows' texts in the order shown.
    QStringList RowTexts()
    {
        QStringList texts;
        for (int position = 1; position <= app.Table().NumberOfRows(); ++position)
            texts.append(app.Table().RowText(position));
        return texts;
    }
};
