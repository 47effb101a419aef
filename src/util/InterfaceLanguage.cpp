/*
 * Picks German or English from the desktop's interface languages and names the help page for each.
 */
#include "InterfaceLanguage.h"

#include <QLocale>

InterfaceLanguage LanguageFor(const QStringList& uiLanguages)
{
    // An empty list gives German.
    if (uiLanguages.isEmpty())
        return InterfaceLanguage::German;
    // Only the first entry decides: "de-AT" gives German, while "fr" followed by "de" gives
    // English.
    return QLocale(uiLanguages.first()).language() == QLocale::German ? InterfaceLanguage::German
                                                                       : InterfaceLanguage::English;
}

InterfaceLanguage DesktopLanguage()
{
    return LanguageFor(QLocale::system().uiLanguages());
}

QString HelpPageName(InterfaceLanguage language)
{
    return language == InterfaceLanguage::German ? QStringLiteral("hilfe.htm") : QStringLiteral("help.htm");
}
