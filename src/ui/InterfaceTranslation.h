#pragma once

#include "util/InterfaceLanguage.h"

#include <QString>

class QCoreApplication;

// The texts are written in German; for English the compiled translation from
// the program's resources is installed in `application`. False when it could
// not be loaded (the interface then stays German).
bool InstallTranslation(QCoreApplication& application, InterfaceLanguage language);

// A text marked with QT_TRANSLATE_NOOP in `language`, for the few words said
// before there is an application to install the translation in.
QString TranslatedBeforeStart(InterfaceLanguage language, const char* context, const char* text);
