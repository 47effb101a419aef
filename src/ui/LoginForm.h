#pragma once

#include "settings/AccountSettings.h"
#include "util/MessageBox.h"

#include <QDialog>

class AccountList;
class OAuth2Providers;
class QComboBox;
class QLineEdit;
class QPushButton;

// The modal dialog in which the user enters or confirms the POP3 account.
// "Anmeldung" chooses the password or a sign-in in the browser (OAuth2),
// which leaves the password box disabled. Enter in a text box moves on to the next one instead of closing; Escape does
// nothing; the close box acts like "&Abbruch". "&OK" stores the account and
// closes with Accepted; the caller then starts the session.
//
// "Konto:" above chooses one of the named accounts (which fills the fields)
// or "Neues Konto …"; a name typed there names the account that "&OK"
// stores. "Konto &entfernen" removes the chosen one after a question.
//
// Opened to edit the accounts only, "&Speichern" takes the place of "&OK":
// it stores the same way, and the caller starts nothing.
class LoginForm : public QDialog
{
    Q_OBJECT

public:
    enum class Purpose { LogOn, EditAccounts };

    // `providers`: which servers take a sign-in in the browser (suggested
    // for them when the account has no choice stored).
    LoginForm(AccountSettings& settings, SessionAccount& account, MessageBoxSeam messageBox,
              QWidget* parent = nullptr, const OAuth2Providers* providers = nullptr, AccountList* accounts = nullptr,
              Purpose purpose = Purpose::LogOn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* AddButton(int index, const QString& caption, const QRect& geometry);
    void OnButtonClicked(int index);
    ConnectionSecurity SelectedSecurity() const;
    LogonMethod SelectedLogon() const;
    void SuggestLogonFor(const QString& serverEntry);
    void ShowLogonChoice();
    void FillAccountChoice(const QString& current);
    void ChooseAccount(int index);
    void RemoveAccount();
    // The account as the fields are now, under the name typed (or, without
    // one, under a name made of mailbox and server).
    void SaveNamedAccount();

    AccountSettings& settings_;
    SessionAccount& account_;
    MessageBoxSeam messageBox_;
    QLineEdit* serverBox_ = nullptr;
    QLineEdit* mailboxBox_ = nullptr;
    QLineEdit* passwordBox_ = nullptr;
    QComboBox* securityBox_ = nullptr;
    QComboBox* logonBox_ = nullptr;
    const OAuth2Providers* providers_ = nullptr;
    QPushButton* okButton_ = nullptr;
    AccountList* accounts_ = nullptr;
    QComboBox* accountBox_ = nullptr;
    QPushButton* removeButton_ = nullptr;
};
