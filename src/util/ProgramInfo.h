#pragma once

#include <QCoreApplication>
#include <QString>

// The program's own name, as it stands in captions and message box titles.
inline QString ProgramName()
{
    return QStringLiteral("Mailvane");
}

inline QString ProgramDescription()
{
    return QCoreApplication::translate("ProgramInfo", "Komplette eMail-Pflege ohne Download");
}
