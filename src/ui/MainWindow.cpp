#include "MainWindow.h"

#include "messages/Marking.h"
#include "messages/MessageTable.h"
#include "run/RunTexts.h"
#include "session/Pop3Session.h"
#include "settings/AccountList.h"
#include "settings/CommandLine.h"
#include "signin/OAuth2Access.h"
#include "ui/BodyForm.h"
#include "ui/InfoForm.h"
#include "ui/Picture.h"
#include "ui/WindowUtilities.h"
#include "util/Addresses.h"
#include "util/DesktopShell.h"
#include "messages/MarkingRules.h"
#include "spam/SpamJudge.h"
#include "settings/SpamSettings.h"
#include "ui/SpamOptionsForm.h"
#include "settings/SenderListSettings.h"
#include "settings/WindowLayoutSettings.h"
#include "ui/Accessibility.h"
#include "ui/TimeOutBar.h"
#include "ui/ConditionForm.h"
#include "ui/ListAnnouncer.h"
#include "ui/ListColumnFitter.h"
#include "ui/SenderListsForm.h"
#include "ui/LogView.h"
#include "ui/LoginForm.h"
#include "ui/WidgetMessageBox.h"
#include "util/ProgramInfo.h"
#include "util/WireText.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QLineEdit>
#include <QShortcut>
#include <QStatusBar>
#include <QAccessible>
#include <QTimer>
#include <QMenu>
#include <QTreeView>

namespace {

constexpr int TwipsPerPixel = 15;

// The window's first and smallest size; every control's place is made for it.
constexpr QSize BaseSize(626, 415);
// The filter field over the list, while shown.
constexpr int FilterHeight = 22;

// The list frame takes two thirds of the height the window gains, the
// protocol frame below it the rest.
constexpr double ListShare = 2.0 / 3.0;
constexpr EdgeShares StaysBottomLeft {0, 1, 0, 1};
constexpr EdgeShares StaysBottomRight {1, 1, 1, 1};

// The present screens, named by size and place.
QString ScreenSetup()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    return WindowLayoutSettings::ScreenSetupName(screens);
}

// The screens' available areas, `first` (the window's own screen) first.
QList<QRect> ScreenAreas(const QScreen* first)
{
    QList<QRect> areas;
    if (first)
        areas.append(first->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != first)
            areas.append(screen->availableGeometry());
    }
    return areas;
}

} // namespace

MainWindow::MainWindow(MessageTable& table, DesktopShell& shell, QWidget* parent)
    : QWidget(parent)
    , table_(table)
    , shell_(shell)
    , messageBox_(WidgetMessageBox(this))
    , sorter_(table)
{
    InstallAccessibleInterfaces();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ProgramName());
    setMinimumSize(BaseSize);
    resize(BaseSize);
    setWindowIcon(QIcon(QStringLiteral(":/pictures/mailvane.png")));

    frame2_ = new QGroupBox(tr("Nachrichtenübersicht"), this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    frame2_->setGeometry(4, 4, 617, 213);

    list_ = new QTreeView(frame2_);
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
    list_->header()->setStretchLastSection(false);
    list_->header()->setMinimumSectionSize(0);
    list_->header()->setSectionsClickable(true);
    for (int column = 0; column < MessageTable::ColumnCount; ++column)
        list_->header()->resizeSection(column, MessageTable::ColumnWidthTwips(column) / TwipsPerPixel);
    list_->header()->setSortIndicatorShown(false);
    columns_ = new ListColumnFitter(list_);
    connect(list_->header(), &QHeaderView::sectionClicked, this, &MainWindow::OnHeaderClicked);
    connect(list_, &QTreeView::doubleClicked, this, &MainWindow::ShowPreview);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::OnViewSelectionChanged);
    list_->installEventFilter(this);
    announcer_ = new ListAnnouncer(list_, table_, [this](const QString& text) { SetStatusLine(text); });
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, &MainWindow::ShowRowMenu);

    //: The access keys (&) of the main window's buttons are unique within the window.
    AddButton(6, frame2_, tr("Mar&kierung löschen"), {8, 188, 105, 20});
    AddButton(5, frame2_, tr("Auswahl der &Markierung hinzufügen"), {116, 188, 185, 20});
    AddButton(2, frame2_, tr("Aus&wahl löschen"), {304, 188, 97, 20});
    AddButton(3, frame2_, tr("&Alle auswählen"), {404, 188, 89, 20});
    AddButton(4, frame2_, tr("Auswahl &umkehren"), {496, 188, 113, 20});
    // The marking buttons use a small font; Arial where installed, else the closest sans.
    QFont small(QStringLiteral("Arial"));
    small.setStyleHint(QFont::SansSerif);
    small.setPointSizeF(6.75);
    for (int index = 2; index <= 6; ++index)
        Button(index)->setFont(small);

    frame3_ = new QGroupBox(tr("Kommunikationsprotokoll"), this);
    frame3_->setObjectName(QStringLiteral("Frame3"));
    frame3_->setGeometry(4, 224, 617, 101);
    log_ = new LogView(frame3_);
    log_->setObjectName(QStringLiteral("T"));
    log_->setAccessibleName(tr("Kommunikationsprotokoll"));
    log_->SetErrorReporter([this](const QString& text) {
        ShowMessage({MessageIcon::Error, MessageButtons::Ok, ProgramName(), text});
    });
    log_->setGeometry(8, 16, 601, 73);
    // With several accounts each has its own log, chosen here.
    logChooserBox_ = new QWidget(frame3_);
    logChooserBox_->setObjectName(QStringLiteral("LogChooser"));
    logChooserBox_->setGeometry(409, 0, 200, 16);
    auto* chooserLayout = new QHBoxLayout(logChooserBox_);
    chooserLayout->setContentsMargins(0, 0, 0, 0);
    auto* chooserLabel = new QLabel(tr("Pro&tokoll:"), logChooserBox_);
    logChooser_ = new QComboBox(logChooserBox_);
    chooserLabel->setBuddy(logChooser_);
    chooserLayout->addWidget(chooserLabel);
    chooserLayout->addWidget(logChooser_, 1);
    logChooserBox_->hide();
    connect(logChooser_, &QComboBox::currentIndexChanged, this, &MainWindow::ShowAccountLog);

    // Image1 (the maker's logo) only lends its place to the partner's banner.
    auto* logo = new Picture(QStringLiteral(":/pictures/logo-banner.jpg"), this);
    logo_ = logo;
    logo->setObjectName(QStringLiteral("Image1"));
    // The banner in its place keeps its picture's proportions.
    logo->setGeometry(4, 342, 164, 38);
    logo->setCursor(Qt::PointingHandCursor);
    logo->setAccessibleName(tr("Logo"));
    auto* banner = new Picture(QStringLiteral(":/pictures/partner-banner.jpg"), this);
    banner_ = banner;
    banner->setObjectName(QStringLiteral("Image2"));
    banner->setGeometry(148, 336, 116, 29);
    banner->setCursor(Qt::PointingHandCursor);
    banner->setAccessibleName(tr("Mailmagazin"));
    banner->setToolTip(tr("Klicken Sie hier für die neuesten Nachrichten aus dem Mailmagazin ..."));
    connect(banner, &Picture::Clicked, this, [this] { shell_.OpenDocument(PartnerMagazineAddress(), 0); });

    auto* frame1 = new QFrame(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setFrameShape(QFrame::Box);
    frame1->setGeometry(172, 324, 161, 33);
    AddButton(7, frame1, tr("Alle K&onten prüfen"), {2, 4, 157, 25});

    // The account list at any time: it stores, and starts nothing.
    accountsButton_ = new QPushButton(tr("Ko&nten …"), this);
    accountsButton_->setObjectName(QStringLiteral("KontenBtn"));
    accountsButton_->setGeometry(172, 364, 76, 25);
    accountsButton_->setAutoDefault(false);
    connect(accountsButton_, &QPushButton::clicked, this, &MainWindow::EditAccounts);

    tickBar_ = new TimeOutBar(this);
    tickBar_->setObjectName(QStringLiteral("TickBar"));
    tickBar_->setGeometry(252, 364, 81, 25);
    tickBar_->setTextVisible(false);
    tickBar_->setToolTip(tr("Zeit bis Time-Out"));
    tickBar_->setAccessibleName(tr("Zeit bis Time-Out"));

    AddButton(0, this, tr("Bei &POP3-Server anmelden"), {340, 332, 169, 25});
    AddButton(1, this, tr("Markierte Mails &löschen"), {340, 364, 169, 25});
    AddButton(20, this, tr("&Info"), {516, 332, 49, 25});
    AddButton(21, this, tr("&Hilfe"), {572, 332, 49, 25});
    AddButton(22, this, tr("&Ende"), {516, 364, 105, 25});
    Button(1)->setEnabled(false);

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("Sbar"));
    statusBar_->setGeometry(0, 394, 626, 21);
    statusBar_->setSizeGripEnabled(false);
    statusPanel_ = new QLabel(statusBar_);
    statusPanel_->setObjectName(QStringLiteral("StatusPanel"));
    statusPanel_->setTextFormat(Qt::PlainText);
    // The label's text is its accessible name, announced with every status
    // text (ShowStatusText); a fixed name would hide it.
    statusPanel_->setAccessibleDescription(tr("Status"));
    timePanel_ = new QLabel(statusBar_);
    timePanel_->setObjectName(QStringLiteral("TimePanel"));
    timePanel_->setFixedWidth(169);
    datePanel_ = new QLabel(statusBar_);
    datePanel_->setObjectName(QStringLiteral("DatePanel"));
    datePanel_->setFixedWidth(169);
    statusBar_->addWidget(statusPanel_, 1);
    statusBar_->addPermanentWidget(timePanel_);
    statusBar_->addPermanentWidget(datePanel_);
    listCaptionTimer_ = new QTimer(this);
    listCaptionTimer_->setSingleShot(true);
    listCaptionTimer_->setInterval(MessageTable::ReportIntervalMs);
    connect(listCaptionTimer_, &QTimer::timeout, this, &MainWindow::ShowPendingListState);

    // As the window grows, the list frame and the protocol frame share the
    // height and take the width; the marking buttons spread along the list's
    // lower edge; the banner stays bottom left, the command block bottom right.
    layout_.Add(frame2_, {0, 0, 1, ListShare});
    layout_.Add(list_, {0, 0, 1, ListShare});
    const std::pair<int, double> markingButtons[] = {{6, 0}, {5, 0.25}, {2, 0.5}, {3, 0.75}, {4, 1}};
    for (const auto& [index, share] : markingButtons)
        layout_.Add(Button(index), {share, ListShare, share, ListShare});
    layout_.Add(frame3_, {0, ListShare, 1, 1});
    layout_.Add(log_, {0, 0, 1, 1 - ListShare});
    layout_.Add(logChooserBox_, {1, 0, 1, 0});
    layout_.Add(logo, StaysBottomLeft);
    layout_.Add(banner, StaysBottomLeft);
    layout_.Add(frame1, StaysBottomRight);
    layout_.Add(tickBar_, StaysBottomRight);
    layout_.Add(accountsButton_, StaysBottomRight);
    for (int index : {0, 1, 20, 21, 22})
        layout_.Add(Button(index), StaysBottomRight);
    layout_.Add(statusBar_, {0, 1, 1, 1});

    // The keys desktop programs have: F5 reads anew, Delete deletes the
    // marked messages, each only when its button could be pressed.
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, &MainWindow::ReadAnew);
    connect(new QShortcut(QKeySequence(Qt::Key_Delete), this), &QShortcut::activated, this, [this] {
        if (Button(1)->isEnabled())
            OnButtonClicked(1);
    });
    // Escape stops waiting for the sign-in in the browser.
    cancelSignIn_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancelSignIn_->setEnabled(false);
    connect(cancelSignIn_, &QShortcut::activated, this, [this] {
        if (run_)
            run_->CancelSignIn();
    });
    filter_ = new QLineEdit(frame2_);
    filter_->setObjectName(QStringLiteral("FilterTB"));
    filter_->setAccessibleName(tr("Filter"));
    filter_->setPlaceholderText(tr("Absender, Empfänger oder Betreff enthält …"));
    filter_->hide();
    filter_->installEventFilter(this);
    connect(filter_, &QLineEdit::textChanged, this, &MainWindow::ApplyFilter);
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, &MainWindow::ShowFilter);
    // The column of the accounts' names comes when several are listed.
    connect(&table_, &MessageTable::columnsInserted, this, [this](const QModelIndex&, int first, int) {
        if (first == MessageTable::AccountColumn)
            list_->header()->resizeSection(MessageTable::AccountColumn,
                                           MessageTable::ColumnWidthTwips(MessageTable::AccountColumn) / TwipsPerPixel);
    });
    // Rows that come, go or move are filtered anew.
    connect(&table_, &MessageTable::rowsInserted, this, &MainWindow::ApplyFilter);
    connect(&table_, &MessageTable::modelReset, this, &MainWindow::ApplyFilter);
    connect(&table_, &MessageTable::layoutChanged, this, &MainWindow::ApplyFilter);

    // A session that ends keeps the layout as well as "Ende" does.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this] { SaveLayout(); });
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] { SaveLayout(); });

    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &MainWindow::UpdateClock);
    clock->start(1000);
    UpdateClock();

    setTabOrder(Button(0), Button(7));
    setTabOrder(Button(7), accountsButton_);
    setTabOrder(accountsButton_, Button(1));
    setTabOrder(Button(1), Button(20));
    setTabOrder(Button(20), Button(21));
    setTabOrder(Button(21), Button(22));
    setTabOrder(Button(22), list_);
    setTabOrder(list_, Button(6));
    setTabOrder(Button(6), Button(5));
    setTabOrder(Button(5), Button(2));
    setTabOrder(Button(2), Button(3));
    setTabOrder(Button(3), Button(4));
    setTabOrder(Button(4), log_);
    Button(0)->setFocus();
}

QPushButton* MainWindow::AddButton(int index, QWidget* parent, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QStringLiteral("Btn%1").arg(index));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, index] { OnButtonClicked(index); });
    buttons_[index] = button;
    return button;
}

QPushButton* MainWindow::Button(int index) const
{
    const auto found = buttons_.find(index);
    return found != buttons_.end() ? found->second : nullptr;
}

void MainWindow::Load(const QStringList& parameters)
{
    setWindowTitle(ProgramName());
    SwapInSecondPicture(this);
    layout_.TakePlaceOf(banner_, logo_);
    PlaceControls();
    tickBar_->setMinimum(0);
    tickBar_->setValue(0);
    tickBar_->setMaximum(Pop3Session::TimeoutSeconds);
    if (!run_)
        return;
    RunFromCommandLine(
        parameters, run_->Session(),
        [this](const QString& reason) {
            ReportParameterError(reason, messageBox_, [this] { shell_.ShowOnlineHelp({}, false, messageBox_); });
        },
        ReadPasswordFromStandardInput, [this] { run_->StartAccount(); },
        [this](const CommandLineRequest& request) {
            if (request.allAccounts)
                run_->ListAllAccounts();
            else if (!run_->ListNamedAccount(request.accountName))
                ReportParameterError(tr("Ein Konto namens „%1“ ist nicht eingerichtet.").arg(request.accountName),
                                     messageBox_, [this] { shell_.ShowOnlineHelp({}, false, messageBox_); });
        });
}

void MainWindow::ShowInfo()
{
    if (!info_) {
        info_ = new InfoForm(shell_, this);
        info_->show();
    }
    info_->raise();
    info_->activateWindow();
}

void MainWindow::EndProgram()
{
    if (ending_)
        return;
    ending_ = true;
    // No QUIT: the servers delete nothing. The layout is saved with the
    // columns of one account, as the next start shows them.
    if (run_)
        run_->EndConnections();
    if (!SaveLayout())
        ShowMessage({MessageIcon::Information, MessageButtons::Ok, ProgramName(),
                     tr("Größe und Lage des Fensters konnten nicht gespeichert werden:\n")
                         + layouts_->FilePath()});
    if (preview_)
        preview_->close();
    if (info_)
        info_->close();
    emit ProgramEndRequested();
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
    layout_.Apply((size() - BaseSize).expandedTo({0, 0}));
    for (LogView* log : accountLogs_)
        log->setGeometry(log_->geometry());
    if (filter_ && filter_->isVisible()) {
        // The filter takes the top of the list's place while it is shown.
        const QRect list = list_->geometry();
        filter_->setGeometry(list.x(), list.y(), list.width(), FilterHeight);
        list_->setGeometry(list.adjusted(0, FilterHeight + 2, 0, 0));
    }
}

void MainWindow::MoveToNeighbourCell(int step)
{
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid())
        return;
    const QHeaderView* header = list_->header();
    // Columns in the order shown, without those that show nothing.
    for (int visual = header->visualIndex(current.column()) + step; visual >= 0 && visual < header->count();
         visual += step) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column) || header->sectionSize(column) <= 1)
            continue;
        const QModelIndex next = current.siblingAtColumn(column);
        list_->selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
        list_->scrollTo(next);
        return;
    }
}

// The listing is done: the keys go to the list, on the row that was current
// or the first, so that a screen reader reads where the user is.
void MainWindow::FocusList()
{
    table_.ReportPendingRows();
    if (!list_->currentIndex().isValid() && table_.rowCount() > 0)
        list_->selectionModel()->setCurrentIndex(table_.index(0, 0), QItemSelectionModel::NoUpdate);
    list_->setFocus();
    announcer_->AnnounceCurrentCell();
}

void MainWindow::MoveToFirstRow()
{
    for (int row = 0; row < table_.rowCount(); ++row) {
        if (list_->isRowHidden(row, {}))
            continue;
        const QModelIndex first = table_.index(row, MessageTable::NumberColumn);
        list_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list_->scrollTo(first);
        // Also when row 1 was current already: the view reports no change then.
        announcer_->AnnounceCurrentCell();
        return;
    }
}

void MainWindow::ToggleCurrentMark()
{
    const QModelIndex current = list_->currentIndex();
    if (current.isValid())
        table_.SetMarked(current.row() + 1, !table_.IsMarked(current.row() + 1));
}

void MainWindow::SetAssistiveTechnologyProbe(std::function<bool()> probe)
{
    assistiveTechnologyActive_ = probe;
    announcer_->SetAssistiveTechnologyProbe(std::move(probe));
}

void MainWindow::SetAccessibilityNotifier(std::function<void(QAccessibleEvent*)> notify)
{
    announcer_->SetAccessibilityNotifier(std::move(notify));
}

// ---------------------------------------------------------------------------
// The filter above the list

void MainWindow::ShowFilter()
{
    filter_->show();
    PlaceControls();
    filter_->setFocus();
    filter_->selectAll();
}

void MainWindow::HideFilter()
{
    filter_->clear();
    filter_->hide();
    PlaceControls();
    list_->setFocus();
}

void MainWindow::ApplyFilter()
{
    const QString text = filter_ ? filter_->text().trimmed() : QString();
    for (int position = 1; position <= table_.NumberOfRows(); ++position) {
        bool shown = text.isEmpty();
        for (const int column : {MessageTable::FromColumn, MessageTable::ToColumn, MessageTable::SubjectColumn}) {
            if (!shown)
                shown = table_.index(position - 1, column).data().toString().contains(text, Qt::CaseInsensitive);
        }
        if (list_->isRowHidden(position - 1, {}) == shown)
            list_->setRowHidden(position - 1, {}, !shown);
    }
}

int MainWindow::HiddenMarkedRows() const
{
    int hidden = 0;
    for (int position = 1; position <= table_.NumberOfRows(); ++position)
        hidden += table_.IsMarked(position) && list_->isRowHidden(position - 1, {}) ? 1 : 0;
    return hidden;
}

// ---------------------------------------------------------------------------
// The layout the user left, per screen setup

void MainWindow::AttachLayoutSettings(WindowLayoutSettings* layouts)
{
    layouts_ = layouts;
    RestoreLayout();
}

void MainWindow::RestoreLayout()
{
    const std::optional<WindowLayout> layout = layouts_ ? layouts_->Load(ScreenSetup()) : std::nullopt;
    if (!layout)
        return;
    if (restoreGeometry(layout->windowGeometry)) {
        const QRect frame = frameGeometry();
        const QRect placed = PlacedOnScreen(frame, ScreenAreas(screen()));
        if (placed != frame)
            move(pos() + placed.topLeft() - frame.topLeft());
    }
    QHeaderView* header = list_->header();
    if (layout->listColumnCount == header->count())
        columns_->RestoreState(layout->listColumns);
    if (layout->sortHeader >= 1 && layout->sortHeader <= header->count()) {
        table_.SetSortAscending(layout->sortAscending);
        sorter_.HeaderClicked(layout->sortHeader, true);
        ShowSortIndicator();
    }
}

bool MainWindow::SaveLayout()
{
    if (!layouts_)
        return true;
    return layouts_->Save(ScreenSetup(), {saveGeometry(), columns_->SaveState(), list_->header()->count(),
                                          sorter_.LastClickedColumn() + 1, table_.SortAscending()});
}

void MainWindow::OnButtonClicked(int index)
{
    switch (index) {
    case 0:
        OpenLogonDialog();
        break;
    case 7:
        if (run_)
            run_->ListAllAccounts();
        break;
    case 1:
        if (run_)
            run_->AskAndDeleteMarked();
        break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        ApplyMarking(table_, index - 1);
        SelectRowsFromTable();
        break;
    case 20:
        ShowInfo();
        break;
    case 21:
        shell_.ShowOnlineHelp({}, false, messageBox_);
        break;
    case 22:
        EndProgram();
        close();
        break;
    default:
        break;
    }
}

void MainWindow::OpenLogonDialog()
{
    if (!run_ || !account_)
        return;
    LoginForm form(*account_, run_->Session().Account(), messageBox_, this, providers_, accountList_);
    if (form.exec() == QDialog::Accepted)
        run_->StartAccount();
}

void MainWindow::EditAccounts()
{
    if (!run_ || !account_)
        return;
    // The dialog edits a copy: the session's account, its rows and their
    // marks stay as they are.
    SessionAccount draft = run_->Session().Account();
    LoginForm form(*account_, draft, messageBox_, this, providers_, accountList_, LoginForm::Purpose::EditAccounts);
    form.exec();
}

void MainWindow::ReadAnew()
{
    if (!run_)
        return;
    if (!run_->SeveralAccounts() && run_->Session().Account().ServerName.trimmed().isEmpty()) {
        if (Button(0)->isEnabled())
            OpenLogonDialog(); // no account yet: the logon dialog asks for one
        return;
    }
    run_->ReadAnew();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == filter_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            HideFilter(); // every row shows again
            return true;
        }
        if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            list_->setFocus(); // on to the rows found
            return true;
        }
    }
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = keyEvent->key();
        // The menu key and Shift+F10 open the row menu on the current row.
        if (key == Qt::Key_Menu || (key == Qt::Key_F10 && keyEvent->modifiers() == Qt::ShiftModifier)) {
            ShowRowMenu({-1, -1});
            return true;
        }
        // Left and Right go from cell to cell of the current row, so that a
        // screen reader reads each; the row and the selection stay.
        if ((key == Qt::Key_Left || key == Qt::Key_Right) && keyEvent->modifiers() == Qt::NoModifier) {
            MoveToNeighbourCell(key == Qt::Key_Right ? 1 : -1);
            return true;
        }
        if (key == Qt::Key_Home && keyEvent->modifiers() == Qt::NoModifier) {
            MoveToFirstRow();
            return true;
        }
        // Space marks the current row from any of its cells, and leaves the
        // selection as it is.
        if (key == Qt::Key_Space && keyEvent->modifiers() == Qt::NoModifier) {
            ToggleCurrentMark();
            return true;
        }
        // The keypad's Enter is also a screen reader's "where am I" key, which
        // reaches the program too: while one listens, it marks nothing.
        const bool keypadEnter = key == Qt::Key_Enter && (keyEvent->modifiers() & Qt::KeypadModifier);
        if (key == Qt::Key_Return || (key == Qt::Key_Enter && !(keypadEnter && assistiveTechnologyActive_())))
            ToggleSelectedMarks(table_); // and the list still gets the key
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::OnHeaderClicked(int logicalIndex)
{
    if (!run_)
        return;
    sorter_.HeaderClicked(logicalIndex + 1, run_->Idle());
    ShowSortIndicator();
}

void MainWindow::ShowSortIndicator()
{
    if (table_.IsSorted() && sorter_.LastClickedColumn() >= 0) {
        list_->header()->setSortIndicatorShown(true);
        list_->header()->setSortIndicator(sorter_.LastClickedColumn(),
                                          table_.SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

void MainWindow::ShowPreview()
{
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid())
        return;
    const int position = current.row() + 1;
    if (!preview_)
        preview_ = new BodyForm(this);
    const QString text = table_.StoredText(position);
    //: The preview's caption: %1 the main window's caption, %2 the message's number
    preview_->ShowMessageText(tr("%1, Nachricht %2").arg(windowTitle(), QString::number(position)), text);
    preview_->ShowJudgement(spamJudge_ && !text.isEmpty() ? spamJudge_->Explanation(text) : QString());
}

void MainWindow::OnViewSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (selectingFromTable_)
        return;
    for (const QModelIndex& index : deselected.indexes()) {
        if (index.column() == 0)
            table_.SetSelected(index.row() + 1, false);
    }
    for (const QModelIndex& index : selected.indexes()) {
        if (index.column() == 0)
            table_.SetSelected(index.row() + 1, true);
    }
}

void MainWindow::SelectRowsFromTable()
{
    table_.ReportPendingRows();
    // One range per run of selected rows, not one per row.
    QItemSelection selection;
    const int last = table_.columnCount() - 1;
    const int count = table_.NumberOfRows();
    for (int first = 1; first <= count; ++first) {
        if (!table_.IsSelected(first))
            continue;
        int end = first;
        while (end < count && table_.IsSelected(end + 1))
            ++end;
        selection.select(table_.index(first - 1, 0), table_.index(end - 1, last));
        first = end;
    }
    selectingFromTable_ = true;
    list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    selectingFromTable_ = false;
}

void MainWindow::UpdateClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    timePanel_->setText(now.time().toString(QStringLiteral("HH:mm")));
    datePanel_->setText(now.date().toString(QStringLiteral("dd.MM.yyyy")));
}

void MainWindow::AppendLogText(int account, const QString& text, LogColour colour)
{
    if (account > 0 && size_t(account) < accountLogs_.size())
        accountLogs_[account]->Append(text, colour);
    else
        log_->Append(text, colour);
}

void MainWindow::AppendLogUtf8(int account, const QByteArray& text, LogColour colour)
{
    if (account > 0 && size_t(account) < accountLogs_.size())
        accountLogs_[account]->AppendUtf8(text, colour);
    else
        log_->AppendUtf8(text, colour);
}

// ---------------------------------------------------------------------------
// Several accounts

void MainWindow::ShowAccounts(const QStringList& names)
{
    SetUpAccountLogs(names);
}

void MainWindow::SetUpAccountLogs(const QStringList& names)
{
    for (size_t i = 1; i < accountLogs_.size(); ++i)
        accountLogs_[i]->deleteLater();
    accountLogs_.clear();
    logChooser_->blockSignals(true);
    logChooser_->clear();
    logChooser_->blockSignals(false);
    log_->show();
    log_->setAccessibleName(tr("Kommunikationsprotokoll"));
    if (names.size() < 2) {
        logChooserBox_->hide();
        return;
    }
    // The window's own log is the first account's; the others get theirs,
    // each with its own bound, in the same place.
    accountLogs_.push_back(log_);
    for (int i = 1; i < names.size(); ++i) {
        auto* log = new LogView(frame3_);
        log->setObjectName(QStringLiteral("T%1").arg(i));
        log->SetErrorReporter([this](const QString& text) {
            ShowMessage({MessageIcon::Error, MessageButtons::Ok, ProgramName(), text});
        });
        log->setGeometry(log_->geometry());
        log->hide();
        accountLogs_.push_back(log);
    }
    logChooser_->blockSignals(true);
    logChooser_->addItems(names);
    logChooser_->blockSignals(false);
    logChooserBox_->show();
    logChooserBox_->raise();
    ShowAccountLog(0);
}

void MainWindow::ShowAccountLog(int account)
{
    if (account < 0 || size_t(account) >= accountLogs_.size())
        return;
    for (size_t i = 0; i < accountLogs_.size(); ++i) {
        accountLogs_[i]->setGeometry(log_->geometry());
        accountLogs_[i]->setVisible(int(i) == account);
    }
    //: %1: the account's name
    accountLogs_[account]->setAccessibleName(tr("Kommunikationsprotokoll: %1").arg(logChooser_->itemText(account)));
}

void MainWindow::ShowStatusText(const QString& text)
{
    // A new phase: everything the user sees is brought up to date at once.
    ShowPendingListState();
    SetStatusLine(text);
}

void MainWindow::SetStatusLine(const QString& text)
{
    statusPanel_->setText(text);
    QAccessibleEvent event(statusPanel_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void MainWindow::ShowPendingListState()
{
    listCaptionTimer_->stop();
    table_.ReportPendingRows();
    if (!pendingListCaption_.isNull()) {
        frame2_->setTitle(pendingListCaption_);
        pendingListCaption_ = QString();
    }
}

void MainWindow::SetWindowCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void MainWindow::SetListCaption(const QString& caption)
{
    pendingListCaption_ = caption;
    if (!listCaptionTimer_->isActive())
        listCaptionTimer_->start();
}

void MainWindow::ShowRunState(const RunState& state)
{
    Button(0)->setEnabled(state.canStart);
    Button(7)->setEnabled(state.canListAll);
    Button(1)->setEnabled(state.canDelete);
    cancelSignIn_->setEnabled(state.signingIn);
}

void MainWindow::ShowWaitProgress(int seconds)
{
    tickBar_->setValue(seconds);
}

MessageAnswer MainWindow::ShowMessage(const MessageRequest& request)
{
    return messageBox_(request);
}

// ---------------------------------------------------------------------------
// Marking by rule

void MainWindow::ShowRowMenu(const QPoint& position)
{
    // A right click names its row; the menu key and Shift+F10 the current one.
    QModelIndex index = list_->indexAt(position);
    if (!index.isValid())
        index = list_->currentIndex();
    if (!index.isValid())
        return;
    QMenu* menu = CreateRowMenu(index.row() + 1);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool atPointer = list_->indexAt(position).isValid();
    menu->popup(list_->viewport()->mapToGlobal(atPointer ? position : list_->visualRect(index).center()));
}

QMenu* MainWindow::CreateRowMenu(int position)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("RowMenu"));
    const QString sender = table_.SubItem(position, MessageTable::FromColumn);
    const QString senderEntry = SenderListEntry(sender);
    const QString domain = SenderDomain(sender);
    const auto report = [this](int count, const QString& what) {
        //: %1 a number, %2 "Nachricht" or "Nachrichten", %3 the rule ("von diesem Absender", ...)
        ShowStatusText(tr(" %1 %2 %3 markiert")
                           .arg(count)
                           .arg(count == 1 ? tr("Nachricht") : tr("Nachrichten"), what));
    };
    //: The access keys (&) of the row menu are unique within the menu.
    QAction* action = menu->addAction(tr("Alle von diesem &Absender markieren"), this, [=, this] {
        report(MarkSameSender(table_, position), tr("von diesem Absender"));
    });
    action->setEnabled(!sender.isEmpty());
    action = menu->addAction(tr("Alle von dieser &Domain markieren"), this, [=, this] {
        report(MarkSameDomain(table_, position), tr("von dieser Domain"));
    });
    action->setEnabled(!domain.isEmpty());
    action = menu->addAction(tr("Alle mit diesem &Betreff markieren"), this, [=, this] {
        report(MarkSameSubject(table_, position), tr("mit diesem Betreff"));
    });
    action->setEnabled(!SubjectWithoutPrefixes(table_.SubItem(position, MessageTable::SubjectColumn)).isEmpty());
    menu->addSeparator();
    action = menu->addAction(tr("Absender auf die &Sperrliste setzen"), this,
                             [=, this] { PutOnList(senderEntry, true); });
    action->setEnabled(!senderEntry.isEmpty() && senderLists_);
    action = menu->addAction(tr("D&omain auf die Sperrliste setzen"), this,
                             [=, this] { PutOnList(SenderListEntry(domain), true); });
    action->setEnabled(!SenderListEntry(domain).isEmpty() && senderLists_);
    action = menu->addAction(tr("Absender auf die &Vertrauensliste setzen"), this,
                             [=, this] { PutOnList(senderEntry, false); });
    action->setEnabled(!senderEntry.isEmpty() && senderLists_);
    menu->addSeparator();
    menu->addAction(tr("&Markieren nach Bedingung …"), this, [this] {
        ConditionForm form(table_, this);
        form.exec();
    });
    menu->addAction(tr("&Listen bearbeiten …"), this, [this] { EditLists(); })->setEnabled(senderLists_);
    if (spamJudge_)
        AddSpamFilterMenu(menu, position);
    return menu;
}

void MainWindow::AddSpamFilterMenu(QMenu* menu, int position)
{
    QMenu* spamMenu = menu->addMenu(tr("Spam&filter"));
    spamMenu->setObjectName(QStringLiteral("SpamFilterMenu"));
    const bool available = spamJudge_->Filter().IsAvailable();
    // The selection, or the row the menu was opened on.
    QList<int> positions;
    for (int row = 1; row <= table_.NumberOfRows(); ++row) {
        if (table_.IsSelected(row))
            positions.append(row);
    }
    if (positions.isEmpty())
        positions.append(position);
    spamMenu->addAction(tr("Als &Spam lernen"), this, [=, this] { LearnRows(positions, true); })
        ->setEnabled(available);
    spamMenu->addAction(tr("Als &erwünscht lernen"), this, [=, this] { LearnRows(positions, false); })
        ->setEnabled(available);
    spamMenu->addSeparator();
    spamMenu->addAction(tr("Zuletzt Gelerntes &rückgängig"), this, [this] { UndoLearning(); })
        ->setEnabled(available && spamJudge_->Filter().CanUndo());
    const TokenCounts learned = spamJudge_->Filter().LearnedMessages();
    spamMenu->addAction(tr("Gelerntes &zurücksetzen …"), this, [this] { ResetLearning(); })
        ->setEnabled(available && (learned.spam > 0 || learned.wanted > 0));
    spamMenu->addSeparator();
    spamMenu->addAction(tr("Automatisch &markieren …"), this, [this] { EditSpamOptions(); })
        ->setEnabled(spamSettings_);
}

void MainWindow::LearnRows(QList<int> positions, bool spam)
{
    if (!spamJudge_)
        return;
    const SenderLists lists = senderLists_ ? senderLists_->Load() : SenderLists();
    // Learned on the judging thread: a long message costs the window nothing.
    const SpamJudge::Learning learning =
        spamJudge_->StartLearning(table_, positions, spam, lists, [this] { TellOfSpamFilterFailure(); });
    if (!learning.succeeded) {
        TellOfSpamFilterFailure();
        return;
    }
    ShowStatusText(LearningText(learning, spam));
}

void MainWindow::UndoLearning()
{
    if (!spamJudge_)
        return;
    if (!spamJudge_->Filter().UndoLastStep()) {
        TellOfSpamFilterFailure();
        return;
    }
    spamJudge_->JudgeAll(table_);
    ShowStatusText(tr(" Zuletzt Gelerntes rückgängig gemacht"));
}

void MainWindow::ResetLearning()
{
    if (!spamJudge_)
        return;
    MessageRequest question {MessageIcon::Question, MessageButtons::YesNo, ProgramName(),
                             //: %1 the number of messages needed of each kind
                             tr("Alles Gelernte des Spamfilters vergessen? Die Spam-Werte werden erst "
                                            "wieder angezeigt, wenn je %1 Nachrichten als Spam und als erwünscht "
                                            "gelernt sind.")
                                 .arg(SpamFilter::MessagesBeforeScoring)};
    question.defaultAnswer = MessageAnswer::No;
    if (ShowMessage(question) != MessageAnswer::Yes)
        return;
    if (!spamJudge_->Filter().Reset()) {
        TellOfSpamFilterFailure();
        return;
    }
    spamJudge_->JudgeAll(table_);
    ShowStatusText(tr(" Gelerntes zurückgesetzt"));
}

void MainWindow::EditSpamOptions()
{
    if (!spamSettings_)
        return;
    SpamOptionsForm form(spamSettings_->Load(), this);
    if (form.exec() != QDialog::Accepted)
        return;
    if (!spamSettings_->Save(form.Options()))
        ShowMessage({MessageIcon::Error, MessageButtons::Ok, ProgramName(),
                     tr("Die Einstellung konnte nicht gespeichert werden.")});
}

void MainWindow::TellOfSpamFilterFailure()
{
    if (run_)
        run_->TellOfSpamFilterFailure();
}

void MainWindow::PutOnList(const QString& entry, bool blocked)
{
    if (!senderLists_ || entry.isEmpty())
        return;
    if (run_)
        run_->TellOfUnreadableLists();
    SenderLists lists = senderLists_->Load();
    (blocked ? lists.trusted : lists.blocked).removeAll(entry);
    QStringList& list = blocked ? lists.blocked : lists.trusted;
    if (!list.contains(entry))
        list.append(entry);
    if (!senderLists_->Save(lists)) {
        ShowMessage({MessageIcon::Error, MessageButtons::Ok, ProgramName(),
                     //: %1 the sender or domain to be put on a list
                     tr("Die Listen konnten nicht gespeichert werden; „%1“ steht daher nicht auf der "
                                    "Liste.")
                         .arg(PrintableText(entry))});
        return;
    }
    if (blocked) {
        //: %1 the sender or domain, %2 "1 Nachricht" or "%1 Nachrichten"
        ShowStatusText(tr(" „%1“ steht auf der Sperrliste; %2 markiert")
                           .arg(PrintableText(entry), MessageCount(MarkBlockedSenders(table_, lists))));
    } else {
        //: %1 the sender
        ShowStatusText(tr(" „%1“ steht auf der Vertrauensliste").arg(PrintableText(entry)));
    }
}

void MainWindow::EditLists()
{
    if (!senderLists_)
        return;
    if (run_)
        run_->TellOfUnreadableLists();
    SenderListsForm form(senderLists_->Load(), messageBox_, this);
    if (form.exec() != QDialog::Accepted)
        return;
    if (!senderLists_->Save(form.Lists()))
        ShowMessage({MessageIcon::Error, MessageButtons::Ok, ProgramName(),
                     tr("Die Listen konnten nicht gespeichert werden; sie bleiben, wie sie waren.")});
}

// The sort order the user chose comes back with every listing (which starts
// unsorted, in the server's order); the keys go to the rows.
void MainWindow::ListingComplete()
{
    if (sorter_.LastClickedColumn() >= 0) {
        table_.SetSorted(true);
        ShowSortIndicator();
    }
    FocusList();
}

