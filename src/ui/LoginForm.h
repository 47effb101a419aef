#pragma once

#include "settings/AccountSettings.h"
#include "util/MessageBox.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// The modal dialog in which the user enters or confirms the POP3 account.
// Enter in a text box moves on to the next one instead of closing; Escape does
// nothing; the close box acts like "&Abbruch". "&OK" stores the account and
// closes with Accepted; the caller then starts the session.
class LoginForm : public QDialog
{
    Q_OBJECT

public:
    LoginForm(AccountSettings& settings, SessionAccount& account, MessageBoxSeam messageBox,
              QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* AddButton(int index, const QString& caption, const QRect& geometry);
    void OnButtonClicked(int index);
    ConnectionSecurity SelectedSecurity() const;

    AccountSettings& settings_;
    SessionAccount& account_;
    MessageBoxSeam messageBox_;
    QLineEdit* serverBox_ = nullptr;
    QLineEdit* mailboxBox_ = nullptr;
    QLineEdit* passwordBox_ = nullptr;
    QComboBox* securityBox_ = nullptr;
    QPushButton* okButton_ = nullptr;
};
