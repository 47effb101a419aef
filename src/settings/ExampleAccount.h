#pragma once

#include <QCoreApplication>
#include <QString>

// Illustrative account values: the login dialog's defaults before anything is
// stored, and the example in its port hint.
inline QString ExampleServerName()
{
    return QStringLiteral("pop3.example.org");
}

inline QString ExampleMailboxName()
{
    //: The mailbox the logon dialog shows before the user enters one
    return QCoreApplication::translate("ExampleAccount", "ihr.name@example.com");
}
