/*
 * Builds the list's context menu for one row and carries out its actions. The marking actions run
 * the marking rules on the table and report the count in the status line. The list actions load
 * both sender lists, move one entry between them and save them again; a failed save is reported
 * through the message box seam. The spam filter's submenu is added last by spam_, which works from
 * the same context. The run and the sender lists are optional, and the actions that need them
 * check for them.
 */
#include "RowMenu.h"

#include "messages/MarkingRules.h"
#include "messages/MessageTable.h"
#include "run/RunController.h"
#include "run/RunTexts.h"
#include "settings/SenderListSettings.h"
#include "ui/ConditionForm.h"
#include "ui/SenderListsForm.h"
#include "util/Addresses.h"
#include "util/ProgramInfo.h"
#include "util/WireText.h"

#include <QMenu>

// Members are set up in declaration order, so context_ is complete before spam_ is given it.
RowMenu::RowMenu(MessageTable& table, QWidget* window, MessageBoxSeam ask,
                 std::function<void(const QString&)> showStatus)
    : QObject(window)
    , context_ {table, window, std::move(ask), std::move(showStatus)}
    , spam_(context_)
{
}

QMenu* RowMenu::Create(int position)
{
    auto* menu = new QMenu(context_.window);
    menu->setObjectName(QStringLiteral("RowMenu"));
    const QString sender = context_.table.SubItem(position, MessageTable::FromColumn);
    const QString senderEntry = SenderListEntry(sender);
    const QString domain = SenderDomain(sender);
    // The count picks the singular only for exactly one: 3 gives " 3 Nachrichten von diesem
    // Absender markiert", 0 also takes "Nachrichten".
    const auto report = [this](int count, const QString& what) {
        //: %1 a number, %2 "Nachricht" or "Nachrichten", %3 the rule ("von diesem Absender", ...)
        context_.showStatus(tr(" %1 %2 %3 markiert").arg(count).arg(count == 1 ? tr("Nachricht") : tr("Nachrichten"), what));
    };
    //: The access keys (&) of the row menu are unique within the menu.
    QAction* action = menu->addAction(tr("Alle von diesem &Absender markieren"), this, [=, this] {
        // The lambdas capture position and the derived strings by copy, so they use the row as it
        // was when the menu was built.
        report(MarkSameSender(context_.table, position), tr("von diesem Absender"));
    });
    // Rows with an empty sender field cannot be marked by sender.
    action->setEnabled(!sender.isEmpty());
    action = menu->addAction(tr("Alle von dieser &Domain markieren"), this, [=, this] {
        report(MarkSameDomain(context_.table, position), tr("von dieser Domain"));
    });
    action->setEnabled(!domain.isEmpty());
    action = menu->addAction(tr("Alle mit diesem &Betreff markieren"), this, [=, this] {
        report(MarkSameSubject(context_.table, position), tr("mit diesem Betreff"));
    });
    // The subject action is greyed when nothing is left of the subject once SubjectWithoutPrefixes
    // has run over it.
    action->setEnabled(!SubjectWithoutPrefixes(context_.table.SubItem(position, MessageTable::SubjectColumn)).isEmpty());
    menu->addSeparator();
    action = menu->addAction(tr("Absender auf die &Sperrliste setzen"), this,
                             [=, this] { PutOnList(senderEntry, true); });
    // The list actions need both a non-empty entry and attached sender lists; without
    // AttachSenderLists they all stay greyed.
    action->setEnabled(!senderEntry.isEmpty() && context_.senderLists);
    action = menu->addAction(tr("D&omain auf die Sperrliste setzen"), this,
                             [=, this] { PutOnList(SenderListEntry(domain), true); });
    // The domain is turned into a list entry here and again in the lambda, so the enabled state
    // and the action use the same entry.
    action->setEnabled(!SenderListEntry(domain).isEmpty() && context_.senderLists);
    action = menu->addAction(tr("Absender auf die &Vertrauensliste setzen"), this,
                             [=, this] { PutOnList(senderEntry, false); });
    action->setEnabled(!senderEntry.isEmpty() && context_.senderLists);
    menu->addSeparator();
    // Marking by condition needs neither the sender lists nor the run, so it is always enabled.
    menu->addAction(tr("&Markieren nach Bedingung …"), this, &RowMenu::MarkByCondition);
    menu->addAction(tr("&Listen bearbeiten …"), this, &RowMenu::EditLists)->setEnabled(context_.senderLists);
    spam_.AddTo(menu, position);
    return menu;
}

void RowMenu::MarkByCondition()
{
    ConditionForm form(context_.table, context_.window);
    form.exec();
}

void RowMenu::PutOnList(const QString& entry, bool blocked)
{
    // The function returns without touching anything when no lists are attached or the entry is
    // empty.
    if (!context_.senderLists || entry.isEmpty())
        return;
    if (context_.run)
        context_.run->TellOfUnreadableLists();
    SenderLists lists = context_.senderLists->Load();
    (blocked ? lists.trusted : lists.blocked).removeAll(entry);
    QStringList& list = blocked ? lists.blocked : lists.trusted;
    // An entry that is already on the target list is not added a second time.
    if (!list.contains(entry))
        list.append(entry);
    // When the save fails, the function stops before marking, so no rows are marked for an entry
    // that was not stored.
    if (!context_.senderLists->Save(lists)) {
        context_.ask({MessageIcon::Error, MessageButtons::Ok, ProgramName(),
              //: %1 the sender or domain to be put on a list
              tr("Die Listen konnten nicht gespeichert werden; „%1“ steht daher nicht auf der Liste.")
                  .arg(PrintableText(entry))});
        return;
    }
    // Only blocking marks rows, and it checks them against the lists as just saved. Trusting a
    // sender marks nothing.
    if (blocked) {
        //: %1 the sender or domain, %2 "1 Nachricht" or "%1 Nachrichten"
        context_.showStatus(tr(" „%1“ steht auf der Sperrliste; %2 markiert")
                        .arg(PrintableText(entry), MessageCount(MarkBlockedSenders(context_.table, lists))));
    } else {
        //: %1 the sender
        context_.showStatus(tr(" „%1“ steht auf der Vertrauensliste").arg(PrintableText(entry)));
    }
}

void RowMenu::EditLists()
{
    if (!context_.senderLists)
        return;
    if (context_.run)
        context_.run->TellOfUnreadableLists();
    // The dialog edits a freshly loaded copy; a cancelled dialog leaves the stored lists as they
    // were.
    SenderListsForm form(context_.senderLists->Load(), context_.ask, context_.window);
    if (form.exec() != QDialog::Accepted)
        return;
    // The accepted lists replace both stored lists in one save.
    if (!context_.senderLists->Save(form.Lists()))
        context_.ask({MessageIcon::Error, MessageButtons::Ok, ProgramName(),
              tr("Die Listen konnten nicht gespeichert werden; sie bleiben, wie sie waren.")});
}
