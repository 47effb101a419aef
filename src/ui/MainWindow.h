#pragma once

#include "messages/ColumnSorter.h"
#include "messages/MarkingRules.h"
#include "run/RunController.h"
#include "ui/AnchoredLayout.h"
#include "ui/BodyForm.h"
#include "ui/InfoForm.h"

#include <QPointer>
#include <QAccessible>
#include <functional>
#include <QWidget>
#include <map>

class AccountList;
class AccountSettings;
class QComboBox;
class OAuth2Access;
class OAuth2Providers;
class ListColumnFitter;
class QMenu;
class SenderListSettings;
class SpamJudge;
class SpamSettings;
class DesktopShell;
class Picture;
class QItemSelection;
class ListAnnouncer;
class LogView;
class MessageTable;
class Pop3Session;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QShortcut;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeView;
class WindowLayoutSettings;

// The main window: message table with its marking buttons, protocol log,
// watchdog bar, command buttons and status bar. It owns no protocol logic:
// it shows the table and what the run controller reports, and forwards the
// user's actions to it.
class MainWindow : public QWidget, public RunView
{
    Q_OBJECT

public:
    MainWindow(MessageTable& table, DesktopShell& shell, QWidget* parent = nullptr);

    // What runs the work on the mailboxes; the account the logon dialog
    // writes, the named accounts, and which servers take a sign-in in the
    // browser (the dialog suggests it for them).
    void AttachRun(RunController* run, AccountSettings* account, AccountList* accounts,
                   const OAuth2Providers* providers)
    {
        run_ = run;
        account_ = account;
        accountList_ = accounts;
        providers_ = providers;
    }
    // Where the block list and the trust list are kept.
    void AttachSenderLists(SenderListSettings* lists) { senderLists_ = lists; }
    // What judges the rows and learns from the user (not owned), and where
    // the spam options are kept.
    void AttachSpamJudge(SpamJudge* judge, SpamSettings* settings)
    {
        spamJudge_ = judge;
        spamSettings_ = settings;
    }
    // Where the window's size and place, the list's columns and the sort
    // order are kept for the present screens. Puts the window as it was left
    // on these screens; before the window is first shown.
    void AttachLayoutSettings(WindowLayoutSettings* layouts);
    // False when the layout could not be written.
    bool SaveLayout();
    // The list's context menu for the row at `position` (tests trigger its
    // actions); marking by rule, the block and trust lists.
    QMenu* CreateRowMenu(int position);
    // Before the window is first shown: caption, banner, watchdog bar, and
    // last the command line, which starts reading the mailbox at once when it
    // holds an account.
    void Load(const QStringList& parameters);
    // Tests answer the message boxes here.
    void SetMessageBoxSeam(MessageBoxSeam seam) { messageBox_ = std::move(seam); }
    // Whether a screen reader or other assistive technology listens; tests
    // answer it themselves.
    void SetAssistiveTechnologyProbe(std::function<bool()> probe);
    // Where the list's events for assistive technology go; tests record them.
    void SetAccessibilityNotifier(std::function<void(QAccessibleEvent*)> notify);
    QPushButton* Button(int index) const;
    // The preview and About windows while they are open.
    BodyForm* Preview() const { return preview_; }
    InfoForm* Info() const { return info_; }

signals:
    // "&Ende" or the close box: the connection is closed (no QUIT), the
    // program is to end at once.
    void ProgramEndRequested();

public:
    // RunView
    void AppendLogText(int account, const QString& text, LogColour colour) override;
    void AppendLogUtf8(int account, const QByteArray& text, LogColour colour) override;
    void ShowStatusText(const QString& text) override;
    void SetWindowCaption(const QString& caption) override;
    void SetListCaption(const QString& caption) override;
    void ShowRunState(const RunState& state) override;
    void ShowWaitProgress(int seconds) override;
    MessageAnswer ShowMessage(const MessageRequest& request) override;
    void ShowAccounts(const QStringList& names) override;
    void ListingComplete() override;
    int HiddenMarkedRows() const override;

private:
    QPushButton* AddButton(int index, QWidget* parent, const QString& caption, const QRect& geometry);
    void OnButtonClicked(int index);
    void UpdateClock();
    void OnHeaderClicked(int logicalIndex);
    void ShowPreview();
    // The list's selection and the table's selection flags are kept equal.
    void OnViewSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void SelectRowsFromTable();
    void ShowRowMenu(const QPoint& position);
    // Puts an entry on one list (and takes it off the other), stores both.
    void PutOnList(const QString& entry, bool blocked);
    void EditLists();
    // The spam filter's submenu of the row menu.
    void AddSpamFilterMenu(QMenu* menu, int position);
    // The selected rows (or the row at `position` when none is) learned as
    // spam or as wanted, in one step.
    void LearnRows(QList<int> positions, bool spam);
    void UndoLearning();
    void ResetLearning();
    void EditSpamOptions();
    // A failure of the filter's database, once.
    void TellOfSpamFilterFailure();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The filter above the list (Ctrl+F): rows whose sender, recipient and
    // subject do not contain its text are hidden; their marks stay.
    void FocusList();
    void MoveToNeighbourCell(int step);
    // Home: the first row shown, at its first cell, which is read.
    void MoveToFirstRow();
    // Space: the current row's mark, whichever cell is current.
    void ToggleCurrentMark();
    void ShowFilter();
    void HideFilter();
    void ApplyFilter();
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowPendingListState();
    // The status line's text, announced to assistive technology.
    void SetStatusLine(const QString& text);
    void ShowSortIndicator();
    // Every control where the window's present size puts it.
    void PlaceControls();
    // F5: the mailbox of the present account read anew.
    void ReadAnew();
    // The account list, edited without a logon.
    void EditAccounts();
    // The logon dialog; a logon starts when it is confirmed.
    void OpenLogonDialog();
    void RestoreLayout();
    // The log of one account shown, under the log's chooser.
    void ShowAccountLog(int account);
    void SetUpAccountLogs(const QStringList& names);

    void EndProgram();
    void ShowInfo();

    MessageTable& table_;
    DesktopShell& shell_;
    RunController* run_ = nullptr;
    AccountSettings* account_ = nullptr;
    const OAuth2Providers* providers_ = nullptr;
    QShortcut* cancelSignIn_ = nullptr;
    QPushButton* accountsButton_ = nullptr;
    SenderListSettings* senderLists_ = nullptr;
    SpamJudge* spamJudge_ = nullptr;
    SpamSettings* spamSettings_ = nullptr;
    WindowLayoutSettings* layouts_ = nullptr;
    AccountList* accountList_ = nullptr;
    QWidget* logChooserBox_ = nullptr;
    QComboBox* logChooser_ = nullptr;
    std::vector<LogView*> accountLogs_; // the first is the window's own log
    MessageBoxSeam messageBox_;
    ColumnSorter sorter_;
    QPointer<BodyForm> preview_;
    QPointer<InfoForm> info_;
    bool ending_ = false;
    bool selectingFromTable_ = false;

    AnchoredLayout layout_;
    ListColumnFitter* columns_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QTreeView* list_ = nullptr;
    ListAnnouncer* announcer_ = nullptr;
    QGroupBox* frame3_ = nullptr;
    LogView* log_ = nullptr;
    QWidget* logo_ = nullptr;
    QWidget* banner_ = nullptr;
    QProgressBar* tickBar_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QLabel* timePanel_ = nullptr;
    QLabel* datePanel_ = nullptr;
    std::map<int, QPushButton*> buttons_;
    // The frame caption changes with every row; it is shown a few times a
    // second, like the rows themselves.
    QString pendingListCaption_;
    QTimer* listCaptionTimer_ = nullptr;
    std::function<bool()> assistiveTechnologyActive_ = [] { return QAccessible::isActive(); };
    QLineEdit* filter_ = nullptr;
};
