/*
 * Builds and runs the modal account dialog. The constructor lays out labels, boxes and buttons at
 * fixed positions, loads the stored entries from the settings into them and connects the combo
 * boxes to the handlers that keep the password box and the account fields in step. Every button is
 * made by AddButton and reports its index to OnButtonClicked: "&OK" checks the server entry,
 * stores the fields through the settings and the named account list, then accepts. Each input box
 * passes its keys through the event filter, which turns Enter into a move to the next box, and
 * Escape is swallowed. Both the account list and the providers may be null: then the account
 * choice is disabled and no browser sign-in is suggested.
 */
#include "LoginForm.h"

#include "session/SessionAccount.h"
#include "settings/AccountList.h"
#include "util/TrimBlanks.h"
#include "settings/ExampleAccount.h"
#include "settings/ServerEntry.h"
#include "signin/OAuth2Provider.h"
#include "util/ProgramInfo.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// These are item data, not captions: SelectedLogon and ChooseAccount compare the data, so
// translating the visible texts changes nothing here.
const QString PasswordChoice = QStringLiteral("Passwort");
const QString OAuth2Choice = QStringLiteral("OAuth2");
const QString NewAccountChoice = QStringLiteral("new");
// The rows of the dialog before "Konto:" came sit this much lower.
constexpr int AccountRowHeight = 32;

} // namespace

// The window flags give only a title bar and a close box, with a fixed-size hint.
LoginForm::LoginForm(AccountSettings& settings, SessionAccount& account, MessageBoxSeam messageBox, QWidget* parent,
                     const OAuth2Providers* providers, AccountList* accounts, Purpose purpose)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , settings_(settings)
    , account_(account)
    , messageBox_(std::move(messageBox))
    , providers_(providers)
    , accounts_(accounts)
{
    setObjectName(QStringLiteral("LoginForm"));
    setModal(true);
    // The base height 225 plus the 32 of the account row gives 313×257 pixels.
    setFixedSize(313, 225 + AccountRowHeight);
    //: The dialog's caption; %1 the program's name
    setWindowTitle(tr("%1: Anmeldungsdaten").arg(ProgramName()));

    const QStringList labels = {tr("POP3-Server"), tr("Postfach"), tr("Passwort")};
    // Each top is shifted by the account row; the server row, for example, sits at 12 + 32 = 44.
    const int tops[] = {12 + AccountRowHeight, 52 + AccountRowHeight, 84 + AccountRowHeight};
    QLineEdit* boxes[3];
    const char* boxNames[] = {"ServerNameTB", "PostfachNameTB", "PasswortTB"};
    // Each pass makes one label and box pair. The filter is installed on every box so that Enter
    // moves the focus instead of closing the dialog.
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(labels.at(i), this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        label->setGeometry(8, tops[i], 105, 21);
        boxes[i] = new QLineEdit(this);
        boxes[i]->setObjectName(QLatin1String(boxNames[i]));
        boxes[i]->setGeometry(112, tops[i], 193, 21);
        boxes[i]->installEventFilter(this);
    }
    // The array order fixes which box is which: 0 server, 1 mailbox, 2 password.
    serverBox_ = boxes[0];
    mailboxBox_ = boxes[1];
    passwordBox_ = boxes[2];
    passwordBox_->setEchoMode(QLineEdit::Password);

    auto* securityLabel = new QLabel(tr("Verbindung"), this);
    securityLabel->setObjectName(QStringLiteral("Label1_3"));
    securityLabel->setGeometry(8, 116 + AccountRowHeight, 105, 21);
    securityBox_ = new QComboBox(this);
    securityBox_->setObjectName(QStringLiteral("SicherheitCB"));
    securityBox_->setGeometry(112, 116 + AccountRowHeight, 193, 23);
    // Each item carries its setting value as data, so findData with SecuritySettingValue picks the
    // matching entry.
    for (const ConnectionSecurity security : SecurityChoices())
        securityBox_->addItem(SecurityName(security), SecuritySettingValue(security));
    securityBox_->setToolTip(tr("Verschlüsselung der Verbindung: „Automatisch“ nutzt sie, wenn der "
                                            "Server sie anbietet"));
    securityBox_->installEventFilter(this);

    //: The access keys (&) of the logon dialog are unique within the dialog.
    auto* logonLabel = new QLabel(tr("A&nmeldung:"), this);
    logonLabel->setObjectName(QStringLiteral("Label1_4"));
    logonLabel->setGeometry(8, 148 + AccountRowHeight, 105, 21);
    logonBox_ = new QComboBox(this);
    logonBox_->setObjectName(QStringLiteral("AnmeldungCB"));
    logonBox_->setGeometry(112, 148 + AccountRowHeight, 193, 23);
    // Password must stay at index 0 and OAuth2 at index 1, because SuggestLogonFor, ChooseAccount
    // and the constructor select by these indices.
    logonBox_->addItem(tr("Passwort"), PasswordChoice);
    logonBox_->addItem(tr("Im Browser anmelden (OAuth2)"), OAuth2Choice);
    logonBox_->setToolTip(tr("Wo der Anbieter keine Passwörter mehr annimmt (Microsoft 365, Outlook.com, "
                                         "Gmail), melden Sie sich im Browser an"));
    logonBox_->installEventFilter(this);
    logonLabel->setBuddy(logonBox_);
    // Connected before the stored choice is set below, so loading an OAuth2 choice already
    // disables the password box.
    connect(logonBox_, &QComboBox::currentIndexChanged, this, &LoginForm::ShowLogonChoice);

    // The purpose changes only the caption; OnButtonClicked stores the same way in both cases.
    okButton_ = AddButton(0, purpose == Purpose::EditAccounts ? tr("&Speichern") : tr("&OK"),
                          {232, 188 + AccountRowHeight, 73, 29});
    auto* cancelButton = AddButton(1, tr("&Abbruch"), {152, 188 + AccountRowHeight, 73, 29});
    auto* infoButton = AddButton(2, tr("&Zusatzinfo"), {8, 188 + AccountRowHeight, 73, 29});

    auto* accountLabel = new QLabel(tr("&Konto:"), this);
    accountLabel->setObjectName(QStringLiteral("KontoLabel"));
    accountLabel->setGeometry(8, 12, 105, 21);
    accountBox_ = new QComboBox(this);
    accountBox_->setObjectName(QStringLiteral("KontoCB"));
    accountBox_->setEditable(true);
    accountBox_->setInsertPolicy(QComboBox::NoInsert);
    accountBox_->setGeometry(112, 11, 113, 23);
    accountBox_->setToolTip(tr("Ein Name für dieses Konto, etwa „Privat“ oder „Verein“"));
    accountBox_->installEventFilter(this);
    accountLabel->setBuddy(accountBox_);
    // Index 3 sends this button to RemoveAccount. Turning auto-default off again after AddButton
    // means Enter on the focused button does not press it.
    removeButton_ = AddButton(3, tr("Konto &entfernen"), {232, 10, 73, 25});
    QFont small = removeButton_->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    removeButton_->setFont(small);
    removeButton_->setAutoDefault(false);
    // The account box is created last, so the tab order is set explicitly to run from the account
    // row down to "&Zusatzinfo".
    setTabOrder(accountBox_, removeButton_);
    setTabOrder(removeButton_, serverBox_);
    setTabOrder(serverBox_, mailboxBox_);
    setTabOrder(mailboxBox_, passwordBox_);
    setTabOrder(passwordBox_, securityBox_);
    setTabOrder(securityBox_, logonBox_);
    setTabOrder(logonBox_, okButton_);
    setTabOrder(okButton_, cancelButton);
    setTabOrder(cancelButton, infoButton);

    // These fields come from the settings, not from the named account chosen below.
    const AccountEntries entries = settings_.LoadAccountSettings();
    serverBox_->setText(entries.ServerEntry);
    mailboxBox_->setText(entries.MailboxEntry);
    passwordBox_->setText(entries.PasswordEntry);
    // If the stored value matches no item, findData gives -1 and the box is left with nothing
    // selected. SelectedSecurity then falls back to Automatic.
    securityBox_->setCurrentIndex(securityBox_->findData(SecuritySettingValue(entries.Security)));
    logonBox_->setCurrentIndex(entries.Logon == LogonMethod::OAuth2 ? 1 : 0);
    // A suggestion is made only when no logon method was stored, so a stored choice survives the
    // opening of the dialog.
    if (!entries.LogonStored)
        SuggestLogonFor(entries.ServerEntry);
    // This is called explicitly because, when the index stays at 0, no change signal fires and the
    // password box would otherwise keep its default state.
    ShowLogonChoice();
    // A server that takes no passwords any more gets the browser suggested
    // as its name is typed.
    connect(serverBox_, &QLineEdit::textEdited, this, &LoginForm::SuggestLogonFor);
    // Setting the index here does not emit activated, which reacts only to the user. The fields
    // loaded from the settings are therefore not replaced by the chosen account's data.
    FillAccountChoice(accounts_ ? accounts_->CurrentName() : QString());
    connect(accountBox_, &QComboBox::activated, this, &LoginForm::ChooseAccount);
    serverBox_->setFocus();
}

// The entry is trimmed and parsed to its host, and the host is looked up among the providers. This
// only ever switches to OAuth2; typing further never switches back to password.
void LoginForm::SuggestLogonFor(const QString& serverEntry)
{
    if (providers_ && providers_->ForServer(ReadServerEntry(TrimBlanks(serverEntry)).host))
        logonBox_->setCurrentIndex(1);
}

void LoginForm::ShowLogonChoice()
{
    // The password text stays in the disabled box and is still handed to SaveAccountSettings.
    passwordBox_->setEnabled(SelectedLogon() == LogonMethod::Password);
}

LogonMethod LoginForm::SelectedLogon() const
{
    // Any data other than the OAuth2 value, including none, counts as password.
    return logonBox_->currentData().toString() == OAuth2Choice ? LogonMethod::OAuth2 : LogonMethod::Password;
}

// The object name "Btn<index>" and the captured index tie each button to its branch in
// OnButtonClicked.
QPushButton* LoginForm::AddButton(int index, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QStringLiteral("Btn%1").arg(index));
    button->setGeometry(geometry);
    // Enter presses the focused button, and only that one: there is no default button.
    button->setAutoDefault(true);
    connect(button, &QPushButton::clicked, this, [this, index] { OnButtonClicked(index); });
    return button;
}

ConnectionSecurity LoginForm::SelectedSecurity() const
{
    // If the data is unknown or missing, for example after findData found nothing, the choice
    // falls back to Automatic.
    return SecurityFromSettingValue(securityBox_->currentData().toString()).value_or(ConnectionSecurity::Automatic);
}

void LoginForm::OnButtonClicked(int index)
{
    // The indices are 0 "&OK"/"&Speichern", 1 "&Abbruch", 2 "&Zusatzinfo" and 3 "Konto
    // &entfernen", as AddButton was given them.
    switch (index) {
    case 0: {
        // The trimmed server entry is checked before anything is stored, so a bad entry leaves
        // both the settings and the account list unchanged.
        const QString problem = ReadServerEntry(TrimBlanks(serverBox_->text())).error;
        if (!problem.isEmpty()) {
            // The dialog stays open with everything as typed.
            messageBox_({MessageIcon::Error, MessageButtons::Ok, ProgramName(), problem});
            serverBox_->setFocus();
            return;
        }
        // The texts are passed untrimmed. The settings are written first, then the named account;
        // any notice is shown before the dialog closes.
        const QString notice = settings_.SaveAccountSettings(
            {serverBox_->text(), mailboxBox_->text(), passwordBox_->text(), SelectedSecurity(), SelectedLogon()},
            account_);
        // A failure here only shows a message; the dialog is still accepted below.
        SaveNamedAccount();
        if (!notice.isEmpty())
            messageBox_({MessageIcon::Information, MessageButtons::Ok, ProgramName(), notice});
        accept();
        break;
    }
    case 1:
        reject();
        break;
    case 3:
        RemoveAccount();
        break;
    case 2:
        // The text uses \r for its line breaks and ends with the example server followed by
        // ":3125".
        messageBox_({MessageIcon::Information, MessageButtons::Ok, ProgramName(),
                     //: Followed by the example server's name and ":3125"
                     tr("Zusatzinfo:\r\r"
                                    "Normalerweise verläuft die Kommunikation zwischen POP3-Client und Server über "
                                    "den Port 110, auf den das Programm auch standardmäßig eingestellt ist.\r\r"
                                    "Nichtsdestotrotz können Sie Ihr Mailkonto (falls nötig) auch über einen anderen "
                                    "Port ansteuern. Geben Sie direkt nach dem Server-Namen einen Doppelpunkt ein, "
                                    "gefolgt von der zu verwendenden Portnummer.\r\r"
                                    "Hier ein Beispiel für den Port 3125:\r\r")
                         + ExampleServerName() + QStringLiteral(":3125")});
        break;
    default:
        break;
    }
}

// The box is rebuilt from scratch, with each name as both caption and data and "Neues Konto …"
// last. For the accounts "Privat" and "Verein" with current "Verein", the index becomes 1, the
// edit text "Verein", and removing is enabled. With an empty or unknown current name, the index is
// -1 and the edit text is empty.
void LoginForm::FillAccountChoice(const QString& current)
{
    accountBox_->clear();
    const QList<NamedAccount> named = accounts_ ? accounts_->Accounts() : QList<NamedAccount>();
    for (const NamedAccount& account : named)
        accountBox_->addItem(account.Name, account.Name);
    accountBox_->addItem(tr("Neues Konto …"), NewAccountChoice);
    const int found = current.isEmpty() ? -1 : accountBox_->findData(current);
    accountBox_->setCurrentIndex(found);
    accountBox_->setEditText(found >= 0 ? current : QString());
    accountBox_->setEnabled(accounts_ != nullptr);
    removeButton_->setEnabled(found >= 0);
}

void LoginForm::ChooseAccount(int index)
{
    // The data, not the caption, tells the new-account entry apart from the names.
    const QString choice = accountBox_->itemData(index).toString();
    if (choice == NewAccountChoice) {
        // The name is typed in the box; the fields start empty.
        accountBox_->setEditText(QString());
        serverBox_->clear();
        mailboxBox_->clear();
        passwordBox_->clear();
        securityBox_->setCurrentIndex(securityBox_->findData(SecuritySettingValue(ConnectionSecurity::Automatic)));
        logonBox_->setCurrentIndex(0);
        removeButton_->setEnabled(false);
        accountBox_->setFocus();
        return;
    }
    // If the name is no longer in the list, the fields are left as they are.
    const std::optional<NamedAccount> account = accounts_ ? accounts_->Find(choice) : std::nullopt;
    if (!account)
        return;
    // A temporary SessionAccount is filled only to get the account's password; nothing else is
    // taken from it.
    SessionAccount chosen;
    accounts_->ForSession(*account, chosen);
    // The port is added only when it differs from the default. Host "mail" with port 995 shows
    // "mail:995", while with the default port it shows "mail".
    serverBox_->setText(account->Port == DefaultPop3Port ? account->Host
                                                         : account->Host + QLatin1Char(':') + QString::number(account->Port));
    mailboxBox_->setText(account->Mailbox);
    passwordBox_->setText(chosen.MailboxPassword);
    securityBox_->setCurrentIndex(securityBox_->findData(SecuritySettingValue(account->Security)));
    logonBox_->setCurrentIndex(account->Logon == LogonMethod::OAuth2 ? 1 : 0);
    removeButton_->setEnabled(true);
}

void LoginForm::RemoveAccount()
{
    // The name is taken from the trimmed edit text, not from the selected item, and it must match
    // a stored account before anything is asked.
    const QString name = TrimBlanks(accountBox_->currentText());
    if (!accounts_ || !accounts_->Find(name))
        return;
    //: %1: the account's name
    const MessageAnswer answer = messageBox_({MessageIcon::Question, MessageButtons::YesNo, ProgramName(),
                                              tr("Das Konto „%1“ entfernen? Sein Passwort und seine Anmeldung im "
                                                 "Browser werden dabei aus dem Schlüsselbund gelöscht.")
                                                  .arg(name),
                                              MessageAnswer::No});
    // Only an explicit Yes removes the account; the question's default answer is No.
    if (answer != MessageAnswer::Yes)
        return;
    // The box is refilled with no current name whether or not removal succeeded, so the selection
    // is cleared in both cases.
    if (!accounts_->Remove(name))
        messageBox_({MessageIcon::Error, MessageButtons::Ok, ProgramName(),
                     tr("Die Einstellungen konnten nicht gespeichert werden; das Konto bleibt eingerichtet.")});
    FillAccountChoice(QString());
}

void LoginForm::SaveNamedAccount()
{
    if (!accounts_)
        return;
    // The port comes from the parsed entry, so "host:3125" stores host and port separately.
    const ServerEntryParts server = ReadServerEntry(TrimBlanks(serverBox_->text()));
    NamedAccount account;
    account.Host = server.host;
    account.Port = server.port;
    account.Mailbox = mailboxBox_->text();
    account.Security = SelectedSecurity();
    account.Logon = SelectedLogon();
    account.Name = TrimBlanks(accountBox_->currentText());
    // An empty name, or the caption of the "Neues Konto …" entry left in the box, is replaced by a
    // name that MigratedName builds from mailbox and host.
    if (account.Name.isEmpty() || account.Name == accountBox_->itemText(accountBox_->findData(NewAccountChoice)))
        account.Name = AccountList::MigratedName(account.Mailbox, account.Host);
    // If saving fails, the user is told, but the name is still made current below.
    if (!accounts_->Save(account))
        messageBox_({MessageIcon::Information, MessageButtons::Ok, ProgramName(),
                     tr("Die Einstellungen konnten nicht gespeichert werden; das Konto bleibt ohne Namen.")});
    accounts_->SetCurrentName(account.Name);
}

bool LoginForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only Return and Enter are handled. From the account box focus goes to the server box and
    // then to the mailbox. From the mailbox it goes to the password box only while that box is
    // enabled; otherwise, as from the password, security and logon boxes, it goes to the OK
    // button, where Enter presses it.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == accountBox_)
                serverBox_->setFocus();
            else if (watched == serverBox_)
                mailboxBox_->setFocus();
            else if (watched == mailboxBox_ && passwordBox_->isEnabled())
                passwordBox_->setFocus();
            else if (watched == mailboxBox_ || watched == passwordBox_ || watched == securityBox_
                     || watched == logonBox_)
                okButton_->setFocus();
            return true; // consumed: the dialog does not close
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LoginForm::keyPressEvent(QKeyEvent* event)
{
    // Escape is accepted and dropped; all other keys go to QDialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // Escape does nothing at all
        return;
    }
    QDialog::keyPressEvent(event);
}
