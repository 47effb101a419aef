#pragma once

#include <QString>

// Illustrative account values: the login dialog's defaults before anything is
// stored, and the example in its port hint.
inline QString ExampleServerName()
{
    return QStringLiteral("pop3.example.org");
}

inline QString ExampleMailboxName()
{
    return QStringLiteral("ihr.name@example.com");
}
