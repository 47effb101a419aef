#pragma once

#include "ui/RowMenuContext.h"

#include <QList>
#include <QObject>

class QMenu;
class SpamJudge;
class SpamSettings;

// The spam filter's submenu of the row menu: the rows learned as spam or as
// wanted, the last step undone, everything learned forgotten, and the
// options of automatic marking.
class SpamLearningMenu : public QObject
{
    Q_OBJECT

public:
    explicit SpamLearningMenu(const RowMenuContext& context);

    void AttachSpamJudge(SpamJudge* judge, SpamSettings* settings)
    {
        judge_ = judge;
        settings_ = settings;
    }
    // The submenu for the selected rows, or for the row at `position` when
    // none is selected.
    void AddTo(QMenu* menu, int position);

private:
    // Learned in one step.
    void LearnRows(QList<int> positions, bool spam);
    void UndoLearning();
    void ResetLearning();
    // After the filter changed as a whole: every row judged anew and
    // `status` shown, or the failure told.
    void JudgeAllAnew(bool changed, const QString& status);
    void EditOptions();
    // A failure of the filter's database, once.
    void TellOfFailure();

    const RowMenuContext& context_;
    SpamJudge* judge_ = nullptr;
    SpamSettings* settings_ = nullptr;
};
