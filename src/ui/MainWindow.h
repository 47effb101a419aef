#pragma once

#include "run/RunController.h"
#include "ui/AnchoredLayout.h"
#include "ui/BodyForm.h"
#include "ui/InfoForm.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class AccountList;
class AccountLogs;
class AccountSettings;
class DesktopShell;
class LayoutKeeper;
class ListAnnouncer;
class ListColumnFitter;
class ListFilter;
class ListKeyboard;
class ListSelectionSync;
class ListSortOrder;
class MessageTable;
class OAuth2Providers;
class QGroupBox;
class QMenu;
class QProgressBar;
class QPushButton;
class QShortcut;
class QTimer;
class QTreeView;
class RowMenu;
class SenderListSettings;
class SpamJudge;
class SpamSettings;
class StatusLine;
class WindowLayoutSettings;
enum class MarkingMode;

// The main window: message table with its marking buttons, protocol log,
// watchdog bar, command buttons and status bar. It builds the controls and
// wires them: what the buttons do is the run controller's or one of the
// small classes beside the window (filter, row menu, layout keeping).
class MainWindow : public QWidget, public RunView
{
    Q_OBJECT

public:
    MainWindow(MessageTable& table, DesktopShell& shell, QWidget* parent = nullptr);
    ~MainWindow() override;

    // What runs the work on the mailboxes; the account the logon dialog
    // writes, the named accounts, and which servers take a sign-in in the
    // browser (the dialog suggests it for them).
    void AttachRun(RunController* run, AccountSettings* account, AccountList* accounts,
                   const OAuth2Providers* providers);
    // Where the block list and the trust list are kept.
    void AttachSenderLists(SenderListSettings* lists);
    // What judges the rows and learns from the user (not owned), and where
    // the spam options are kept.
    void AttachSpamJudge(SpamJudge* judge, SpamSettings* settings);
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
    // The button of that object name ("Btn<index>"), for tests.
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

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildListFrame();
    void BuildLogFrame();
    void BuildCommands();
    void BuildStatusBar();
    void AnchorControls();
    void WireKeys();
    void SetTabOrder();
    QPushButton* AddButton(const QString& objectName, QWidget* parent, const QString& caption, const QRect& geometry);

    // The buttons' and keys' actions.
    void OpenLogonDialog();
    void ListAllAccounts();
    void DeleteMarked();
    void ApplyMarkingMode(MarkingMode mode);
    void ShowInfo();
    void ShowHelp();
    void EndProgram();
    void EditAccounts();
    // F5: the mailbox of the present account read anew.
    void ReadAnew();
    void ShowPreview();
    void ShowRowMenu(const QPoint& position);

    void ShowPendingListState();
    // Every control where the window's present size puts it.
    void PlaceControls();

    MessageTable& table_;
    DesktopShell& shell_;
    RunController* run_ = nullptr;
    AccountSettings* account_ = nullptr;
    AccountList* accountList_ = nullptr;
    const OAuth2Providers* providers_ = nullptr;
    SpamJudge* spamJudge_ = nullptr;
    MessageBoxSeam messageBox_;
    QPointer<BodyForm> preview_;
    QPointer<InfoForm> info_;
    bool ending_ = false;

    AnchoredLayout layout_;
    QGroupBox* listFrame_ = nullptr;
    QTreeView* list_ = nullptr;
    QPushButton* clearMarksButton_ = nullptr;
    QPushButton* markSelectionButton_ = nullptr;
    QPushButton* clearSelectionButton_ = nullptr;
    QPushButton* selectAllButton_ = nullptr;
    QPushButton* invertSelectionButton_ = nullptr;
    QGroupBox* logFrame_ = nullptr;
    AccountLogs* logs_ = nullptr;
    QWidget* logo_ = nullptr;
    QWidget* banner_ = nullptr;
    QWidget* allAccountsFrame_ = nullptr;
    QPushButton* allAccountsButton_ = nullptr;
    QPushButton* accountsButton_ = nullptr;
    QProgressBar* tickBar_ = nullptr;
    QPushButton* logonButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* infoButton_ = nullptr;
    QPushButton* helpButton_ = nullptr;
    QPushButton* endButton_ = nullptr;
    StatusLine* statusBar_ = nullptr;
    QShortcut* cancelSignIn_ = nullptr;
    // The frame caption changes with every row; it is shown a few times a
    // second, like the rows themselves.
    QString pendingListCaption_;
    QTimer* listCaptionTimer_ = nullptr;

    ListColumnFitter* columns_ = nullptr;
    ListAnnouncer* announcer_ = nullptr;
    ListKeyboard* keyboard_ = nullptr;
    ListSelectionSync* selection_ = nullptr;
    ListSortOrder* sortOrder_ = nullptr;
    ListFilter* filter_ = nullptr;
    RowMenu* rowMenu_ = nullptr;
    std::unique_ptr<LayoutKeeper> layoutKeeper_;
};
