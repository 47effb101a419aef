/*
 * Builds the spam filter's submenu of the row menu and carries out its actions through the judge
 * given by AttachSpamJudge. Without a judge, AddTo adds nothing and every action returns at once.
 * Learning hands the chosen rows to the judge, together with the sender lists of the moment. Undo
 * and reset change the filter as a whole, so JudgeAllAnew then judges every row of the table
 * again. Failures of the filter go to the run controller through TellOfFailure.
 */
#include "SpamLearningMenu.h"

#include "messages/MessageTable.h"
#include "spam/SpamJudge.h"
#include "run/RunController.h"
#include "run/RunTexts.h"
#include "settings/SenderListSettings.h"
#include "settings/SpamSettings.h"
#include "ui/SpamOptionsForm.h"
#include "util/ProgramInfo.h"

#include <QMenu>

SpamLearningMenu::SpamLearningMenu(const RowMenuContext& context)
    : QObject(context.window)
    , context_(context)
{
}

void SpamLearningMenu::AddTo(QMenu* menu, int position)
{
    if (!judge_)
        return;
    QMenu* spamMenu = menu->addMenu(tr("Spam&filter"));
    spamMenu->setObjectName(QStringLiteral("SpamFilterMenu"));
    const bool available = judge_->Filter().IsAvailable();
    QList<int> positions;
    // Rows are counted from 1 through NumberOfRows inclusive.
    for (int row = 1; row <= context_.table.NumberOfRows(); ++row) {
        if (context_.table.IsSelected(row))
            positions.append(row);
    }
    // With rows 2 and 5 selected, a click on row 7 still learns rows 2 and 5; only with no
    // selection does the clicked row count alone.
    if (positions.isEmpty())
        positions.append(position);
    // The positions are captured by value, so the rows are fixed when the menu is built, whatever
    // the selection does afterwards.
    spamMenu->addAction(tr("Als &Spam lernen"), this, [=, this] { LearnRows(positions, true); })
        ->setEnabled(available);
    spamMenu->addAction(tr("Als &erwünscht lernen"), this, [=, this] { LearnRows(positions, false); })
        ->setEnabled(available);
    spamMenu->addSeparator();
    spamMenu->addAction(tr("Zuletzt Gelerntes &rückgängig"), this, &SpamLearningMenu::UndoLearning)
        ->setEnabled(available && judge_->Filter().CanUndo());
    const TokenCounts learned = judge_->Filter().LearnedMessages();
    // Reset is offered only once at least one message of either kind has been learned.
    spamMenu->addAction(tr("Gelerntes &zurücksetzen …"), this, &SpamLearningMenu::ResetLearning)
        ->setEnabled(available && (learned.spam > 0 || learned.wanted > 0));
    spamMenu->addSeparator();
    // The settings pointer converts to bool: without settings the entry is shown but disabled.
    spamMenu->addAction(tr("Automatisch &markieren …"), this, &SpamLearningMenu::EditOptions)->setEnabled(settings_);
}

void SpamLearningMenu::LearnRows(QList<int> positions, bool spam)
{
    if (!judge_)
        return;
    // Without a sender list source, an empty SenderLists is passed to the learning.
    const SenderLists lists = context_.senderLists ? context_.senderLists->Load() : SenderLists();
    // Learned on the judging thread: a long message costs the window nothing.
    const SpamJudge::Learning learning =
        judge_->StartLearning(context_.table, positions, spam, lists, [this] { TellOfFailure(); });
    // A failure to start is told here; the callback passed above covers failures that arise later
    // on the judging thread.
    if (!learning.succeeded) {
        TellOfFailure();
        return;
    }
    context_.showStatus(LearningText(learning, spam));
}

void SpamLearningMenu::UndoLearning()
{
    if (!judge_)
        return;
    // The result of UndoLastStep decides between judging every row again and telling the failure.
    JudgeAllAnew(judge_->Filter().UndoLastStep(), tr(" Zuletzt Gelerntes rückgängig gemacht"));
}

void SpamLearningMenu::ResetLearning()
{
    if (!judge_)
        return;
    MessageRequest question {MessageIcon::Question, MessageButtons::YesNo, ProgramName(),
                             //: %1 the number of messages needed of each kind
                             tr("Alles Gelernte des Spamfilters vergessen? Die Spam-Werte werden erst "
                                "wieder angezeigt, wenn je %1 Nachrichten als Spam und als erwünscht "
                                "gelernt sind.")
                                 .arg(SpamFilter::MessagesBeforeScoring)};
    // Enter answers No, so forgetting everything takes an explicit Yes.
    question.defaultAnswer = MessageAnswer::No;
    if (context_.ask(question) != MessageAnswer::Yes)
        return;
    JudgeAllAnew(judge_->Filter().Reset(), tr(" Gelerntes zurückgesetzt"));
}

void SpamLearningMenu::JudgeAllAnew(bool changed, const QString& status)
{
    if (!changed) {
        TellOfFailure();
        return;
    }
    // Scores from the filter before the change no longer hold, so the whole table is judged again
    // before the status is shown.
    judge_->JudgeAll(context_.table);
    context_.showStatus(status);
}

void SpamLearningMenu::EditOptions()
{
    if (!settings_)
        return;
    // The options are loaded afresh each time the dialog opens.
    SpamOptionsForm form(settings_->Load(), context_.window);
    if (form.exec() != QDialog::Accepted)
        return;
    // A failed save is only reported; the answer of the Ok box is ignored.
    if (!settings_->Save(form.Options()))
        context_.ask({MessageIcon::Error, MessageButtons::Ok, ProgramName(),
              tr("Die Einstellung konnte nicht gespeichert werden.")});
}

void SpamLearningMenu::TellOfFailure()
{
    // Without a run controller the failure goes unreported.
    if (context_.run)
        context_.run->TellOfSpamFilterFailure();
}
