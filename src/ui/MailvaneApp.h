#pragma once

#include "messages/MessageTable.h"
#include "spam/SpamJudge.h"
#include "run/RunController.h"
#include "session/Transport.h"
#include "settings/AccountList.h"
#include "settings/AccountSettings.h"
#include "settings/AppSettings.h"
#include "settings/PasswordStore.h"
#include "settings/SenderListSettings.h"
#include "settings/SpamSettings.h"
#include "settings/ServerTrustSettings.h"
#include "settings/WindowLayoutSettings.h"
#include "signin/BrowserSignIn.h"
#include "signin/OAuth2Access.h"
#include "signin/OAuth2Provider.h"
#include "ui/MainWindow.h"
#include "util/DesktopShell.h"

#include <memory>

// The program's objects, built and wired in one place: the message table, the
// connection, the remembered account, the run controller that works on the
// mailboxes and the main window that shows it.
class MailvaneApp
{
public:
    // Without a password store of its own the desktop's secret store is used.
    explicit MailvaneApp(std::unique_ptr<Transport> transport, std::unique_ptr<PasswordStore> passwords = {});

    MessageTable& Table() { return table_; }
    Transport& Connection() { return *transport_; }
    MainWindow& Window() { return window_; }
    AppSettings& Settings() { return settings_; }
    ServerTrust& Trust() { return trust_; }
    AccountSettings& Account() { return account_; }
    DesktopShell& Shell() { return shell_; }
    RunController& Run() { return run_; }
    Pop3Session& Session() { return run_.Session(); }
    AccountList& Accounts() { return accountList_; }
    AccountSessions& AllAccounts() { return run_.Accounts(); }
    // Tests put providers of their own here and follow the browser's way.
    OAuth2Providers& Providers() { return providers_; }
    BrowserSignIn& Browser() { return browser_; }
    OAuth2Access& Access() { return access_; }
    SpamFilter& Filter() { return spamFilter_; }

private:
    MessageTable table_;
    std::unique_ptr<Transport> transport_;
    AppSettings settings_;
    ServerTrustSettings trust_ {settings_};
    SenderListSettings senderLists_ {settings_};
    WindowLayoutSettings layouts_ {settings_};
    SpamSettings spamSettings_ {settings_};
    SpamFilter spamFilter_ {SpamFilter::DefaultDatabasePath()};
    SpamJudge spamJudge_ {spamFilter_};
    std::unique_ptr<PasswordStore> passwords_;
    AccountSettings account_;
    AccountList accountList_;
    OAuth2Providers providers_;
    BrowserSignIn browser_;
    OAuth2Access access_ {providers_, *passwords_, browser_};
    DesktopShell shell_;
    MainWindow window_;
    RunController run_;
};
