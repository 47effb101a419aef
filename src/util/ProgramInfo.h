#pragma once

#include <QString>

// The program's own name, as it stands in captions and message box titles.
inline QString ProgramName()
{
    return QStringLiteral("Mailvane");
}

inline QString ProgramDescription()
{
    return QStringLiteral("Komplette eMail-Pflege ohne Download");
}
