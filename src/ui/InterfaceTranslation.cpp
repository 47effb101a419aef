/*
 * Loads the English interface translation from the program's resources, since German, the language
 * of the source texts, needs none.
 */
#include "InterfaceTranslation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {

const QString EnglishTranslation = QStringLiteral(":/i18n/mailvane_en.qm");

} // namespace

bool InstallTranslation(QCoreApplication& application, InterfaceLanguage language)
{
    // German is the source texts' own language, so nothing is loaded and the call counts as a
    // success.
    if (language == InterfaceLanguage::German)
        return true;
    // The translator is owned by the application, so it lives as long as the application. If
    // loading or installing fails, it is deleted right away.
    auto* translator = new QTranslator(&application);
    if (translator->load(EnglishTranslation) && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

QString TranslatedBeforeStart(InterfaceLanguage language, const char* context, const char* text)
{
    // A temporary translator, loaded on each call, used when no application exists to hold one.
    QTranslator english;
    if (language == InterfaceLanguage::English && english.load(EnglishTranslation)) {
        const QString translated = english.translate(context, text);
        // An empty result means the text has no translation, so the German original is returned,
        // as it is for German.
        if (!translated.isEmpty())
            return translated;
    }
    return QString::fromUtf8(text);
}
