/*
 * Builds the program's objects in the order they are declared, then wires them. The run controller
 * gets the trust, sign-in, account, sender-list and spam objects through Attach, and the main
 * window gets the run, accounts, layout and spam objects.
 */
#include "MailvaneApp.h"

#include "session/TcpTransport.h"
#include "settings/KeychainPasswordStore.h"

#include <QDesktopServices>

// Without a given store, a KeychainPasswordStore is made. passwords_ is declared before account_
// and accountList_, which dereference it while being built. run_ gets a factory for further TCP
// connections.
MailvaneApp::MailvaneApp(std::unique_ptr<Transport> transport, std::unique_ptr<PasswordStore> passwords)
    : transport_(std::move(transport))
    , passwords_(passwords ? std::move(passwords) : std::make_unique<KeychainPasswordStore>())
    , account_(settings_, *passwords_)
    , accountList_(settings_, *passwords_)
    , browser_([](const QUrl& url) { QDesktopServices::openUrl(url); })
    , shell_([](const QUrl& url) { QDesktopServices::openUrl(url); }, ProgramFolder())
    , window_(table_, shell_)
    , run_(table_, *transport_, window_, [] { return std::make_unique<TcpTransport>(); })
{
    run_.Attach({.trust = &trust_,
                 .access = &access_,
                 .providers = &providers_,
                 .accounts = &accountList_,
                 .senderLists = &senderLists_,
                 .spamJudge = &spamJudge_,
                 .spamSettings = &spamSettings_});
    window_.AttachRun(&run_, &account_, &accountList_, &providers_);
    window_.AttachSenderLists(&senderLists_);
    window_.AttachLayoutSettings(&layouts_);
    table_.SetJudge(&spamJudge_);
    window_.AttachSpamJudge(&spamJudge_, &spamSettings_);
}
