#pragma once

#include "spam/SpamJudge.h"
#include "settings/SenderListSettings.h"

#include <QString>

// Words of a run that the window uses as well.

// "1 Nachricht", "3 Nachrichten"
QString MessageCount(int count);

// What the status line says after rows were learned as spam or as wanted.
QString LearningText(const SpamJudge::Learning& learning, bool spam);

// What to tell the user of lists in the settings file that were not read in
// full; empty when there are none.
QString UnreadableListsText(const UnreadableLists& lists, const QString& filePath);
