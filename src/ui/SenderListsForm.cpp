/*
 * A dialog that edits the block list and the trust list side by side. Each list has its own remove
 * button. One entry box with two add buttons puts an entry on either list and takes it off the
 * other. The edits stay in the widgets until the caller reads Lists(), normally only after exec
 * returns Accepted.
 */
#include "SenderListsForm.h"

#include "util/ProgramInfo.h"
#include "util/WireText.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QStringList Entries(const QListWidget* list)
{
    QStringList entries;
    // Texts are collected in the list's row order.
    for (int row = 0; row < list->count(); ++row)
        entries.append(list->item(row)->text());
    return entries;
}

} // namespace

SenderListsForm::SenderListsForm(const SenderLists& lists, MessageBoxSeam messageBox, QWidget* parent)
    : QDialog(parent)
    , messageBox_(std::move(messageBox))
{
    setObjectName(QStringLiteral("SenderListsForm"));
    setWindowTitle(tr("%1: Listen bearbeiten").arg(ProgramName()));

    auto* grid = new QGridLayout;
    // Each list takes one grid column: its caption in row 0, the list in row 1 and its remove
    // button in row 2. The block list takes column 0 and the trust list column 1.
    const auto addList = [&](int column, const QString& caption, const QString& name, const QStringList& entries) {
        auto* label = new QLabel(caption, this);
        auto* list = new QListWidget(this);
        list->setObjectName(name);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->addItems(entries); // shown as text, never as markup
        label->setBuddy(list);
        auto* remove = new QPushButton(tr("Entfernen"), this);
        remove->setObjectName(name + QStringLiteral("Remove"));
        //: The remove button's name for a screen reader; %1 the list ("Sperrliste")
        remove->setAccessibleName(tr("%1: Entfernen").arg(caption.chopped(1)));
        // Deleting the items also takes them out of the widget. Several items can go at once
        // through extended selection; with nothing selected, nothing changes.
        connect(remove, &QPushButton::clicked, this, [list] { qDeleteAll(list->selectedItems()); });
        grid->addWidget(label, 0, column);
        grid->addWidget(list, 1, column);
        grid->addWidget(remove, 2, column);
        return list;
    };
    blocked_ = addList(0, tr("&Sperrliste:"), QStringLiteral("BlockList"), lists.blocked);
    trusted_ = addList(1, tr("&Vertrauensliste:"), QStringLiteral("TrustList"), lists.trusted);

    auto* entryLabel = new QLabel(tr("Adresse oder &Domain:"), this);
    entryBox_ = new QLineEdit(this);
    entryBox_->setObjectName(QStringLiteral("EntryBox"));
    entryLabel->setBuddy(entryBox_);
    auto* addBlocked = new QPushButton(tr("Zur S&perrliste"), this);
    addBlocked->setObjectName(QStringLiteral("AddBlocked"));
    auto* addTrusted = new QPushButton(tr("Zur V&ertrauensliste"), this);
    addTrusted->setObjectName(QStringLiteral("AddTrusted"));
    // Add takes the target list first and the list the entry is taken off second.
    connect(addBlocked, &QPushButton::clicked, this, [this] { Add(blocked_, trusted_); });
    connect(addTrusted, &QPushButton::clicked, this, [this] { Add(trusted_, blocked_); });
    // The entry label and the box span both columns in rows 3 and 4; the two add buttons share row
    // 5.
    grid->addWidget(entryLabel, 3, 0, 1, 2);
    grid->addWidget(entryBox_, 4, 0, 1, 2);
    grid->addWidget(addBlocked, 5, 0);
    grid->addWidget(addTrusted, 5, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkButton"));
    QPushButton* cancel = buttons->addButton(tr("&Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // OK accepts without checking the entry box, so text still typed there and not added is
    // dropped.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

// An entry is on one list at most: adding it to one takes it off the other.
void SenderListsForm::Add(QListWidget* list, QListWidget* other)
{
    // What goes on the list is the checked entry, not the raw text of the box.
    const SenderListEntryCheck check = CheckSenderListEntry(entryBox_->text());
    const QString& entry = check.entry;
    switch (check.fault) {
    case SenderListEntryFault::None:
        break;
    case SenderListEntryFault::NotAddressOrDomain:
        // The rejected text is cut to its first 100 characters and made printable before it is
        // shown. On every fault the box keeps its text, so it can be corrected.
        messageBox_({MessageIcon::Error, MessageButtons::Ok, ProgramName(),
                     tr("„%1“ ist weder eine Adresse (name@example.org) noch eine Domain (example.org).")
                         .arg(PrintableText(entryBox_->text().left(100)))});
        return;
    case SenderListEntryFault::HiddenCharacter:
        // Not shown: such characters could turn the message itself around.
        messageBox_({MessageIcon::Error, MessageButtons::Ok, ProgramName(),
                     tr("Der Eintrag enthält Steuerzeichen oder unsichtbare Zeichen, etwa solche, die die "
                        "Schreibrichtung umkehren. Solche Einträge nimmt Mailvane nicht auf.")});
        return;
    case SenderListEntryFault::TooLong:
        // The limit in the message is the same constant the check uses.
        messageBox_({MessageIcon::Error, MessageButtons::Ok, ProgramName(),
                     tr("Der Eintrag ist länger als %1 Zeichen; so lang ist keine Adresse und keine "
                        "Domain.")
                         .arg(MaximumSenderListEntryLength)});
        return;
    }
    // MatchFixedString compares whole texts without regard to case, so adding "Example.org"
    // removes "example.org" from the other list.
    qDeleteAll(other->findItems(entry, Qt::MatchFixedString));
    // The same case-blind comparison keeps duplicates out of the target list.
    if (list->findItems(entry, Qt::MatchFixedString).isEmpty())
        list->addItem(entry);
    // The box is cleared only once the entry has been added.
    entryBox_->clear();
}

SenderLists SenderListsForm::Lists() const
{
    // The result reflects the widgets at the time of the call, blocked list first and trust list
    // second.
    return {Entries(blocked_), Entries(trusted_)};
}
