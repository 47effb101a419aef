/*
 * Builds the words of a run under one translation context, RunTexts, so every phrase is looked up
 * under the same name. MessageCount gives the counted noun that LearningText embeds.
 * UnreadableListsText joins an opening clause, chosen by which lists failed, with a tail shared by
 * all cases.
 */
#include "RunTexts.h"

#include "util/WireText.h"

#include <QCoreApplication>

namespace {

struct RunTexts {
    Q_DECLARE_TR_FUNCTIONS(RunTexts)
};

} // namespace

QString MessageCount(int count)
{
    // One message has a phrase of its own; any other count, 0 included, takes the plural, so 3
    // gives "3 Nachrichten".
    return count == 1 ? RunTexts::tr("1 Nachricht") : RunTexts::tr("%1 Nachrichten").arg(count);
}

QString LearningText(const SpamJudge::Learning& learning, bool spam)
{
    //: %1 "1 Nachricht" or "%1 Nachrichten", %2 "Spam" or "erwünscht"
    QString text = RunTexts::tr(" %1 als %2 gelernt")
                       .arg(MessageCount(learning.learned), spam ? RunTexts::tr("Spam") : RunTexts::tr("erwünscht"));
    // The trusted-sender note is added only when some were skipped, so 4 learned as spam with none
    // skipped reads " 4 Nachrichten als Spam gelernt".
    if (learning.trustedSkipped > 0)
        //: %1 "1 Nachricht" or "%1 Nachrichten"
        text += RunTexts::tr("; %1 von Absendern der Vertrauensliste nicht als Spam gelernt")
                    .arg(MessageCount(learning.trustedSkipped));
    return text;
}

QString UnreadableListsText(const UnreadableLists& lists, const QString& filePath)
{
    if (!lists.Any())
        return {};
    const bool both = lists.blocked && lists.trusted;
    // Subject and verb are chosen together so they agree: both lists take "enthalten", one list
    // takes "enthält".
    const QString which = both
        ? RunTexts::tr("Die Sperrliste und die Vertrauensliste in der Einstellungsdatei „%1“ enthalten")
        : lists.blocked ? RunTexts::tr("Die Sperrliste in der Einstellungsdatei „%1“ enthält")
                        : RunTexts::tr("Die Vertrauensliste in der Einstellungsdatei „%1“ enthält");
    const QString kept = both ? RunTexts::tr("lässt beide Listen in der Datei, wie sie sind")
                              : RunTexts::tr("lässt die Liste in der Datei, wie sie ist");
    // The file path goes through PrintableText before it is put into the sentence.
    return which.arg(PrintableText(filePath))
        //: Follows "Die Sperrliste ... enthält"; %1 the longest entry allowed, %2 "lässt die Liste ..."
        + RunTexts::tr(" Einträge, die Mailvane nicht lesen kann (keine Adresse oder Domain, Steuerzeichen oder "
                       "unsichtbare Zeichen, länger als %1 Zeichen).\r\n\r\nMailvane verwendet die übrigen "
                       "Einträge und %2. Änderungen daran speichert Mailvane erst, wenn diese Einträge in der Datei "
                       "berichtigt sind.")
              .arg(QString::number(MaximumSenderListEntryLength), kept);
}
