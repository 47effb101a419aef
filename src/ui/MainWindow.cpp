/*
 * Builds the main window at a fixed base size and lets its controls move and grow with the window
 * through per-edge shares of the size gained. The constructor builds the frames and buttons, then
 * hands the list to helpers for announcements, keys, selection sync, sort order, filtering, the
 * row menu and layout saving. The run controller and settings are attached afterwards through the
 * Attach methods, so the actions that use the run check run_ first. The run reports back through
 * the Append and Show methods; list captions are gathered by a single-shot timer. EndProgram does
 * its work only once, however the program ends.
 */
#include "MainWindow.h"

#include "messages/Marking.h"
#include "messages/MessageTable.h"
#include "spam/SpamJudge.h"
#include "session/Pop3Session.h"
#include "settings/CommandLine.h"
#include "ui/AccountLogs.h"
#include "ui/Accessibility.h"
#include "ui/LayoutKeeper.h"
#include "ui/ListAnnouncer.h"
#include "ui/ListColumnFitter.h"
#include "ui/ListFilter.h"
#include "ui/ListKeyboard.h"
#include "ui/ListSelectionSync.h"
#include "ui/ListSortOrder.h"
#include "ui/LogView.h"
#include "ui/LoginForm.h"
#include "ui/Picture.h"
#include "ui/RowMenu.h"
#include "ui/StatusLine.h"
#include "ui/TimeOutBar.h"
#include "ui/WidgetMessageBox.h"
#include "ui/WindowUtilities.h"
#include "util/Addresses.h"
#include "util/DesktopShell.h"
#include "util/ProgramInfo.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QTreeView>

namespace {

// Column widths are kept in twips and divided by 15 to give pixels.
constexpr int TwipsPerPixel = 15;

// The window's first and smallest size; every control's place is made for it.
constexpr QSize BaseSize(626, 415);

// The list frame takes two thirds of the height the window gains, the
// protocol frame below it the rest.
constexpr double ListShare = 2.0 / 3.0;
// As their use in AnchorControls shows, the four shares are how far the left, top, right and
// bottom edges move with the width and height the window gains. All four at 1 follows the bottom
// right corner without growing.
constexpr EdgeShares StaysBottomLeft {0, 1, 0, 1};
constexpr EdgeShares StaysBottomRight {1, 1, 1, 1};

// Integer division truncates, so 1500 twips gives 100 pixels and 1510 gives 100 as well.
int ColumnWidth(int column)
{
    return MessageTable::ColumnWidthTwips(column) / TwipsPerPixel;
}

} // namespace

MainWindow::MainWindow(MessageTable& table, DesktopShell& shell, QWidget* parent)
    : QWidget(parent)
    , table_(table)
    , shell_(shell)
    , messageBox_(WidgetMessageBox(this))
{
    InstallAccessibleInterfaces();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ProgramName());
    // The minimum size keeps the window from shrinking below the size every fixed geometry is
    // written for.
    setMinimumSize(BaseSize);
    resize(BaseSize);
    setWindowIcon(QIcon(QStringLiteral(":/pictures/mailvane.png")));

    // AnchorControls needs every control built by the steps before it.
    BuildListFrame();
    BuildLogFrame();
    BuildCommands();
    BuildStatusBar();
    AnchorControls();

    const auto ask = [this](const MessageRequest& request) { return ShowMessage(request); };
    const auto showStatus = [this](const QString& text) { ShowStatusText(text); };
    // The announcer writes to the status bar directly, bypassing the flush that ShowStatusText
    // does first.
    announcer_ = new ListAnnouncer(list_, table_, [this](const QString& text) { statusBar_->SetText(text); });
    keyboard_ = new ListKeyboard(list_, table_, *announcer_);
    selection_ = new ListSelectionSync(list_, table_);
    // Sorting is allowed only while a run is attached and idle.
    sortOrder_ = new ListSortOrder(list_, table_, [this] { return run_ && run_->Idle(); });
    filter_ = new ListFilter(list_, table_);
    rowMenu_ = new RowMenu(table_, this, ask, showStatus);
    // The layout keeper is made last, because it needs the column fitter and the sort order.
    layoutKeeper_ = std::make_unique<LayoutKeeper>(this, list_, *columns_, *sortOrder_, table_);
    // The point (-1, -1) hits no row, so ShowRowMenu falls back to the current row.
    connect(keyboard_, &ListKeyboard::RowMenuRequested, this, [this] { ShowRowMenu({-1, -1}); });
    // Showing or hiding the filter changes the space available, so all controls are placed again.
    connect(filter_, &ListFilter::Toggled, this, &MainWindow::PlaceControls);

    WireKeys();
    // A session that ends keeps the layout as well as "Ende" does.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this] { SaveLayout(); });
    // SaveLayout also runs on quit; it may run more than once, since EndProgram calls it as well.
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] { SaveLayout(); });
    SetTabOrder();
    logonButton_->setFocus();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildListFrame()
{
    listFrame_ = new QGroupBox(tr("Nachrichtenübersicht"), this);
    listFrame_->setObjectName(QStringLiteral("Frame2"));
    listFrame_->setGeometry(4, 4, 617, 213);

    list_ = new QTreeView(listFrame_);
    list_->setObjectName(QStringLiteral("LV"));
    list_->setAccessibleName(tr("Nachrichtenübersicht"));
    list_->setGeometry(8, 16, 601, 169);
    list_->setModel(&table_);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true); // row inserts stay cheap on a long list
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setToolTip(tr("Eingabe = Auswahl, Doppelklick = Preview"));
    // With no stretching and a minimum of 0, each column keeps exactly the width it is given, even
    // zero.
    list_->header()->setStretchLastSection(false);
    list_->header()->setMinimumSectionSize(0);
    list_->header()->setSectionsClickable(true);
    // Each column gets its width in pixels converted from its twips.
    for (int column = 0; column < MessageTable::ColumnCount; ++column)
        list_->header()->resizeSection(column, ColumnWidth(column));
    // Listings start in the server's order, so no sort indicator is shown at first.
    list_->header()->setSortIndicatorShown(false);
    columns_ = new ListColumnFitter(list_);
    connect(list_, &QTreeView::doubleClicked, this, &MainWindow::ShowPreview);
    // For a scroll area, the requested position is in viewport coordinates, which is what
    // ShowRowMenu's indexAt and mapToGlobal expect.
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, &MainWindow::ShowRowMenu);
    // The column of the accounts' names comes when several are listed.
    connect(&table_, &MessageTable::columnsInserted, this, [this](const QModelIndex&, int first, int) {
        // Only an insert that starts at the account column gets that column's width.
        if (first == MessageTable::AccountColumn)
            list_->header()->resizeSection(MessageTable::AccountColumn, ColumnWidth(MessageTable::AccountColumn));
    });

    //: The access keys (&) of the main window's buttons are unique within the window.
    clearMarksButton_ = AddButton(QStringLiteral("Btn6"), listFrame_, tr("Mar&kierung löschen"), {8, 188, 105, 20});
    markSelectionButton_ = AddButton(QStringLiteral("Btn5"), listFrame_, tr("Auswahl der &Markierung hinzufügen"),
                                     {116, 188, 185, 20});
    clearSelectionButton_ = AddButton(QStringLiteral("Btn2"), listFrame_, tr("Aus&wahl löschen"), {304, 188, 97, 20});
    selectAllButton_ = AddButton(QStringLiteral("Btn3"), listFrame_, tr("&Alle auswählen"), {404, 188, 89, 20});
    invertSelectionButton_ = AddButton(QStringLiteral("Btn4"), listFrame_, tr("Auswahl &umkehren"), {496, 188, 113, 20});
    connect(clearMarksButton_, &QPushButton::clicked, this, [this] { ApplyMarkingMode(MarkingMode::ClearMarks); });
    connect(markSelectionButton_, &QPushButton::clicked, this,
            [this] { ApplyMarkingMode(MarkingMode::MarkSelection); });
    connect(clearSelectionButton_, &QPushButton::clicked, this,
            [this] { ApplyMarkingMode(MarkingMode::ClearSelection); });
    connect(selectAllButton_, &QPushButton::clicked, this, [this] { ApplyMarkingMode(MarkingMode::SelectAll); });
    connect(invertSelectionButton_, &QPushButton::clicked, this,
            [this] { ApplyMarkingMode(MarkingMode::InvertSelection); });
    // The marking buttons use a small font; Arial where installed, else the closest sans.
    QFont small(QStringLiteral("Arial"));
    small.setStyleHint(QFont::SansSerif);
    small.setPointSizeF(6.75);
    for (QPushButton* button :
         {clearMarksButton_, markSelectionButton_, clearSelectionButton_, selectAllButton_, invertSelectionButton_})
        button->setFont(small);
}

void MainWindow::BuildLogFrame()
{
    logFrame_ = new QGroupBox(tr("Kommunikationsprotokoll"), this);
    logFrame_->setObjectName(QStringLiteral("Frame3"));
    logFrame_->setGeometry(4, 224, 617, 101);
    // The logs show their messages through the window's message box.
    logs_ = new AccountLogs(logFrame_, [this](const MessageRequest& request) { return ShowMessage(request); });
}

void MainWindow::BuildCommands()
{
    // Image1 (the maker's logo) only lends its place to the partner's banner.
    auto* logo = new Picture(QStringLiteral(":/pictures/logo-banner.jpg"), this);
    logo_ = logo;
    logo->setObjectName(QStringLiteral("Image1"));
    // The banner in its place keeps its picture's proportions.
    logo->setGeometry(4, 342, 164, 38);
    logo->setCursor(Qt::PointingHandCursor);
    logo->setAccessibleName(tr("Logo"));
    // Load later moves the banner into the logo's place.
    auto* banner = new Picture(QStringLiteral(":/pictures/partner-banner.jpg"), this);
    banner_ = banner;
    banner->setObjectName(QStringLiteral("Image2"));
    banner->setGeometry(148, 336, 116, 29);
    banner->setCursor(Qt::PointingHandCursor);
    banner->setAccessibleName(tr("Mailmagazin"));
    banner->setToolTip(tr("Klicken Sie hier für die neuesten Nachrichten aus dem Mailmagazin ..."));
    // A click opens the magazine address through the desktop shell.
    connect(banner, &Picture::Clicked, this, [this] { shell_.OpenDocument(PartnerMagazineAddress(), 0); });

    auto* frame1 = new QFrame(this);
    allAccountsFrame_ = frame1;
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setFrameShape(QFrame::Box);
    frame1->setGeometry(172, 324, 161, 33);
    allAccountsButton_ = AddButton(QStringLiteral("Btn7"), frame1, tr("Alle K&onten prüfen"), {2, 4, 157, 25});
    connect(allAccountsButton_, &QPushButton::clicked, this, &MainWindow::ListAllAccounts);

    // The account list at any time: it stores, and starts nothing.
    accountsButton_ = AddButton(QStringLiteral("KontenBtn"), this, tr("Ko&nten …"), {172, 364, 80, 25});
    connect(accountsButton_, &QPushButton::clicked, this, &MainWindow::EditAccounts);

    // The bar's range is set in Load.
    tickBar_ = new TimeOutBar(this);
    tickBar_->setObjectName(QStringLiteral("TickBar"));
    tickBar_->setGeometry(256, 364, 77, 25);
    tickBar_->setTextVisible(false);
    tickBar_->setToolTip(tr("Zeit bis Time-Out"));
    tickBar_->setAccessibleName(tr("Zeit bis Time-Out"));

    logonButton_ = AddButton(QStringLiteral("Btn0"), this, tr("Bei &POP3-Server anmelden"), {338, 332, 171, 25});
    deleteButton_ = AddButton(QStringLiteral("Btn1"), this, tr("Markierte Mails &löschen"), {338, 364, 171, 25});
    infoButton_ = AddButton(QStringLiteral("Btn20"), this, tr("&Info"), {516, 332, 49, 25});
    helpButton_ = AddButton(QStringLiteral("Btn21"), this, tr("&Hilfe"), {572, 332, 49, 25});
    endButton_ = AddButton(QStringLiteral("Btn22"), this, tr("&Ende"), {516, 364, 105, 25});
    // The delete button starts disabled; ShowRunState enables it once the run allows deleting.
    deleteButton_->setEnabled(false);
    connect(logonButton_, &QPushButton::clicked, this, &MainWindow::OpenLogonDialog);
    connect(deleteButton_, &QPushButton::clicked, this, &MainWindow::DeleteMarked);
    connect(infoButton_, &QPushButton::clicked, this, &MainWindow::ShowInfo);
    connect(helpButton_, &QPushButton::clicked, this, &MainWindow::ShowHelp);
    // close() raises closeEvent, which calls EndProgram a second time; the ending_ flag makes that
    // call return at once.
    connect(endButton_, &QPushButton::clicked, this, [this] {
        EndProgram();
        close();
    });
}

void MainWindow::BuildStatusBar()
{
    statusBar_ = new StatusLine(this);
    statusBar_->setGeometry(0, 394, 626, 21);
    // Single-shot: SetListCaption starts the timer only when it is not already running, so
    // captions arriving within one interval show once, as the last of them.
    listCaptionTimer_ = new QTimer(this);
    listCaptionTimer_->setSingleShot(true);
    listCaptionTimer_->setInterval(MessageTable::ReportIntervalMs);
    connect(listCaptionTimer_, &QTimer::timeout, this, &MainWindow::ShowPendingListState);
}

// As the window grows, the list frame and the protocol frame share the
// height and take the width; the marking buttons spread along the list's
// lower edge; the banner stays bottom left, the command block bottom right.
void MainWindow::AnchorControls()
{
    // The list is placed inside its frame with the same shares, so it grows with the frame. If the
    // window gains 300 pixels of height, both grow by 200, and the log frame moves down 200 and
    // grows by 100.
    layout_.Add(listFrame_, {0, 0, 1, ListShare});
    layout_.Add(list_, {0, 0, 1, ListShare});
    const std::pair<QPushButton*, double> markingButtons[] = {{clearMarksButton_, 0},
                                                              {markSelectionButton_, 0.25},
                                                              {clearSelectionButton_, 0.5},
                                                              {selectAllButton_, 0.75},
                                                              {invertSelectionButton_, 1}};
    for (const auto& [button, share] : markingButtons)
        layout_.Add(button, {share, ListShare, share, ListShare});
    layout_.Add(logFrame_, {0, ListShare, 1, 1});
    // The own log fills the log frame's third of the gained height, and the account chooser
    // follows the frame's right edge.
    layout_.Add(logs_->OwnLog(), {0, 0, 1, 1 - ListShare});
    layout_.Add(logs_->Chooser(), {1, 0, 1, 0});
    layout_.Add(logo_, StaysBottomLeft);
    layout_.Add(banner_, StaysBottomLeft);
    for (QWidget* control : {allAccountsFrame_, static_cast<QWidget*>(tickBar_), static_cast<QWidget*>(accountsButton_)})
        layout_.Add(control, StaysBottomRight);
    for (QPushButton* button : {logonButton_, deleteButton_, infoButton_, helpButton_, endButton_})
        layout_.Add(button, StaysBottomRight);
    // The status bar moves down by the whole gained height and stretches across the width.
    layout_.Add(statusBar_, {0, 1, 1, 1});
}

// The keys desktop programs have: F5 reads anew, Delete deletes the marked
// messages (only when its button could be pressed), Escape stops waiting for
// the sign-in in the browser, Ctrl+F filters the list.
void MainWindow::WireKeys()
{
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, &MainWindow::ReadAnew);
    connect(new QShortcut(QKeySequence(Qt::Key_Delete), this), &QShortcut::activated, this, [this] {
        // Delete acts only while its button is enabled, so the key follows the run state just as
        // the button does.
        if (deleteButton_->isEnabled())
            DeleteMarked();
    });
    // Escape stays disabled until ShowRunState reports a sign-in in the browser, so at other times
    // the key does nothing.
    cancelSignIn_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancelSignIn_->setEnabled(false);
    connect(cancelSignIn_, &QShortcut::activated, this, [this] {
        if (run_)
            run_->CancelSignIn();
    });
    // filter_ already exists here, because the constructor makes it before calling WireKeys.
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, filter_, &ListFilter::Show);
}

void MainWindow::SetTabOrder()
{
    // Each control is tabbed to from the one before it: the commands first, then the list, the
    // marking buttons and the log.
    const QList<QWidget*> order = {logonButton_, allAccountsButton_, accountsButton_, deleteButton_,
                                   infoButton_, helpButton_, endButton_, list_, clearMarksButton_,
                                   markSelectionButton_, clearSelectionButton_, selectAllButton_,
                                   invertSelectionButton_, logs_->OwnLog()};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QPushButton* MainWindow::AddButton(const QString& objectName, QWidget* parent, const QString& caption,
                                   const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setGeometry(geometry);
    // Unlike the dialog's buttons, none of these is auto-default, so Enter does not press a
    // focused button.
    button->setAutoDefault(false);
    return button;
}

QPushButton* MainWindow::Button(int index) const
{
    // The name "Btn<index>" is looked up among the children; for example, 20 finds "&Info". The
    // result is null when no child has that name.
    return findChild<QPushButton*>(QStringLiteral("Btn%1").arg(index));
}

void MainWindow::AttachRun(RunController* run, AccountSettings* account, AccountList* accounts,
                           const OAuth2Providers* providers)
{
    // The app calls this after construction. Until then run_ is null, and the actions that need it
    // do nothing.
    run_ = run;
    account_ = account;
    accountList_ = accounts;
    providers_ = providers;
    rowMenu_->AttachRun(run);
}

void MainWindow::AttachSenderLists(SenderListSettings* lists)
{
    rowMenu_->AttachSenderLists(lists);
}

void MainWindow::AttachSpamJudge(SpamJudge* judge, SpamSettings* settings)
{
    spamJudge_ = judge;
    rowMenu_->AttachSpamJudge(judge, settings);
}

void MainWindow::AttachLayoutSettings(WindowLayoutSettings* layouts)
{
    layoutKeeper_->Attach(layouts);
}

bool MainWindow::SaveLayout()
{
    return layoutKeeper_->Save();
}

QMenu* MainWindow::CreateRowMenu(int position)
{
    return rowMenu_->Create(position);
}

// The probe is copied for the keyboard helper first and only then moved into the announcer, so
// both get a valid probe.
void MainWindow::SetAssistiveTechnologyProbe(std::function<bool()> probe)
{
    keyboard_->SetAssistiveTechnologyProbe(probe);
    announcer_->SetAssistiveTechnologyProbe(std::move(probe));
}

void MainWindow::SetAccessibilityNotifier(std::function<void(QAccessibleEvent*)> notify)
{
    announcer_->SetAccessibilityNotifier(std::move(notify));
}

void MainWindow::Load(const QStringList& parameters)
{
    setWindowTitle(ProgramName());
    // The banner takes over the logo's place in the layout before the controls are placed.
    SwapInSecondPicture(this);
    layout_.TakePlaceOf(banner_, logo_);
    PlaceControls();
    // The tick bar counts from 0 up to the session's timeout in seconds.
    tickBar_->setMinimum(0);
    tickBar_->setValue(0);
    tickBar_->setMaximum(Pop3Session::TimeoutSeconds);
    // Without a run, no command-line parameters are handled.
    if (!run_)
        return;
    RunFromCommandLine(
        parameters, run_->Session(),
        [this](const QString& reason) {
            // A parameter error is reported with a way to open the online help.
            ReportParameterError(reason, messageBox_, [this] { shell_.ShowOnlineHelp({}, false, messageBox_); });
        },
        ReadPasswordFromStandardInput, [this] { run_->StartAccount(); },
        [this](const CommandLineRequest& request) {
            // The request either lists every account or names one. An unknown name gets the same
            // error report as a bad parameter.
            if (request.allAccounts)
                run_->ListAllAccounts();
            else if (!run_->ListNamedAccount(request.accountName))
                ReportParameterError(tr("Ein Konto namens „%1“ ist nicht eingerichtet.").arg(request.accountName),
                                     messageBox_, [this] { shell_.ShowOnlineHelp({}, false, messageBox_); });
        });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    EndProgram();
    QWidget::closeEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceControls();
}

void MainWindow::PlaceControls()
{
    // The gain is the size beyond the base, clamped at zero in each direction: 700×415 gives (74,
    // 0). The logs and the filter then place themselves.
    layout_.Apply((size() - BaseSize).expandedTo({0, 0}));
    logs_->Place();
    // The filter is placed only once it exists.
    if (filter_)
        filter_->Place();
}

// ---------------------------------------------------------------------------
// The buttons' and keys' actions

void MainWindow::OpenLogonDialog()
{
    // The form edits the session's own account; only when it is accepted does the run start that
    // account.
    if (!run_ || !account_)
        return;
    LoginForm form(*account_, run_->Session().Account(), messageBox_, this, providers_, accountList_);
    if (form.exec() == QDialog::Accepted)
        run_->StartAccount();
}

void MainWindow::ListAllAccounts()
{
    if (run_)
        run_->ListAllAccounts();
}

void MainWindow::DeleteMarked()
{
    if (run_)
        run_->AskAndDeleteMarked();
}

void MainWindow::ApplyMarkingMode(MarkingMode mode)
{
    // The marking is applied to the table first, then the list's selection is taken from the
    // table.
    ApplyMarking(table_, mode);
    selection_->SelectRowsFromTable();
}

void MainWindow::ShowInfo()
{
    // The info window is made on the first request; after that it is only raised and activated.
    if (!info_) {
        info_ = new InfoForm(shell_, this);
        info_->show();
    }
    info_->raise();
    info_->activateWindow();
}

void MainWindow::ShowHelp()
{
    shell_.ShowOnlineHelp({}, false, messageBox_);
}

void MainWindow::EndProgram()
{
    // The flag makes a second call, such as the one from closeEvent after "&Ende", return at once.
    if (ending_)
        return;
    ending_ = true;
    // No QUIT: the servers delete nothing. The layout is saved with the
    // columns of one account, as the next start shows them.
    if (run_)
        run_->EndConnections();
    // A failed save shows the layout file's path in the message.
    if (!SaveLayout())
        ShowMessage({MessageIcon::Information, MessageButtons::Ok, ProgramName(),
                     tr("Größe und Lage des Fensters konnten nicht gespeichert werden:\n")
                         + layoutKeeper_->FilePath()});
    if (preview_)
        preview_->close();
    if (info_)
        info_->close();
    // The signal is sent only after the connections are ended, the layout saved and the other
    // windows closed.
    emit ProgramEndRequested();
}

void MainWindow::EditAccounts()
{
    if (!run_ || !account_)
        return;
    // The dialog edits a copy: the session's account, its rows and their
    // marks stay as they are.
    SessionAccount draft = run_->Session().Account();
    LoginForm form(*account_, draft, messageBox_, this, providers_, accountList_, LoginForm::Purpose::EditAccounts);
    // The dialog's result is ignored: editing never starts a run.
    form.exec();
}

void MainWindow::ReadAnew()
{
    if (!run_)
        return;
    // With one account and no server name yet, F5 opens the logon dialog, but only while its
    // button is enabled; otherwise nothing happens.
    if (!run_->SeveralAccounts() && run_->Session().Account().ServerName.trimmed().isEmpty()) {
        if (logonButton_->isEnabled())
            OpenLogonDialog(); // no account yet: the logon dialog asks for one
        return;
    }
    run_->ReadAnew();
}

void MainWindow::ShowPreview()
{
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid())
        return;
    // Messages are numbered from 1, so row 0 is message 1.
    const int position = current.row() + 1;
    if (!preview_)
        preview_ = new BodyForm(this);
    const QString text = table_.StoredText(position);
    //: The preview's caption: %1 the main window's caption, %2 the message's number
    preview_->ShowMessageText(tr("%1, Nachricht %2").arg(windowTitle(), QString::number(position)), text);
    // The judgement is shown only when a judge is attached and the stored text is not empty;
    // otherwise it is cleared.
    preview_->ShowJudgement(spamJudge_ && !text.isEmpty() ? spamJudge_->Explanation(text) : QString());
}

void MainWindow::ShowRowMenu(const QPoint& position)
{
    // A right click names its row; the menu key and Shift+F10 the current one.
    QModelIndex index = list_->indexAt(position);
    if (!index.isValid())
        index = list_->currentIndex();
    if (!index.isValid())
        return;
    QMenu* menu = CreateRowMenu(index.row() + 1);
    // The menu deletes itself when it closes, so each request builds a fresh one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu opens at the pointer when the click hit a row; otherwise it opens at the centre of
    // the current row.
    const bool atPointer = list_->indexAt(position).isValid();
    menu->popup(list_->viewport()->mapToGlobal(atPointer ? position : list_->visualRect(index).center()));
}

// ---------------------------------------------------------------------------
// What the run shows

void MainWindow::AppendLogText(int account, const QString& text, LogColour colour)
{
    logs_->AppendText(account, text, colour);
}

void MainWindow::AppendLogUtf8(int account, const QByteArray& text, LogColour colour)
{
    logs_->AppendUtf8(account, text, colour);
}

void MainWindow::ShowAccounts(const QStringList& names)
{
    logs_->ShowAccounts(names);
}

void MainWindow::ShowStatusText(const QString& text)
{
    // A new phase: everything the user sees is brought up to date at once.
    ShowPendingListState();
    statusBar_->SetText(text);
}

void MainWindow::ShowPendingListState()
{
    // Stopping the timer keeps it from firing again for state that is shown right now.
    listCaptionTimer_->stop();
    table_.ReportPendingRows();
    // A null caption means none is pending. An empty but non-null caption still sets an empty
    // title.
    if (!pendingListCaption_.isNull()) {
        listFrame_->setTitle(pendingListCaption_);
        pendingListCaption_ = QString();
    }
}

void MainWindow::SetWindowCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void MainWindow::SetListCaption(const QString& caption)
{
    // Only the last caption of an interval is kept, and the running timer is not restarted.
    pendingListCaption_ = caption;
    if (!listCaptionTimer_->isActive())
        listCaptionTimer_->start();
}

void MainWindow::ShowRunState(const RunState& state)
{
    logonButton_->setEnabled(state.canStart);
    allAccountsButton_->setEnabled(state.canListAll);
    deleteButton_->setEnabled(state.canDelete);
    // Escape cancels the sign-in only while the run reports one in progress.
    cancelSignIn_->setEnabled(state.signingIn);
}

void MainWindow::ShowWaitProgress(int seconds)
{
    // The value is in seconds within the range 0 to the timeout set in Load.
    tickBar_->setValue(seconds);
}

MessageAnswer MainWindow::ShowMessage(const MessageRequest& request)
{
    return messageBox_(request);
}

// The sort order the user chose comes back with every listing (which starts
// unsorted, in the server's order); the keys go to the list.
void MainWindow::ListingComplete()
{
    // The sort is applied again before the keys go to the list.
    sortOrder_->SortAgain();
    keyboard_->FocusList();
}

int MainWindow::HiddenMarkedRows() const
{
    // The count comes from the filter, which knows which marked rows it hides.
    return filter_->HiddenMarkedRows();
}
