#pragma once

#include <QString>
#include <QStringList>

// The language the interface speaks: German, the program's own, on a German
// desktop; English on any other.
enum class InterfaceLanguage { German, English };

// By the first of the desktop's interface languages ("de", "de-AT", "en-US",
// ...), as QLocale::uiLanguages() lists them.
InterfaceLanguage LanguageFor(const QStringList& uiLanguages);
// The desktop's choice (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
InterfaceLanguage DesktopLanguage();

// The online help's page in that language.
QString HelpPageName(InterfaceLanguage language);
