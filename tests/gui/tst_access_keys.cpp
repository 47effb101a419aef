// Access keys: in every window, dialog and menu of the program no two
// visible items answer to the same Alt+letter. Every captioned button, group
// box, label with a buddy and menu entry counts, whenever it was added.
#include "AccessKeys.h"
#include "FakeTransport.h"
#include "WhenDialogOpens.h"
#include "WindowRig.h"
#include "ui/BodyForm.h"
#include "ui/InfoForm.h"
#include "ui/LogView.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <functional>
#include <map>

namespace {

// Opens one window or menu of the program and hands it to `check` while it is open.
using Opener = std::function<void(WindowRig&, std::function<void(QWidget*)>)>;

// A modal dialog is checked from inside its exec(), then closed.
void WhenModalOpens(std::function<void(QWidget*)> check)
{
    // The watcher is armed before the click or trigger that runs exec(), because the check can
    // only run inside the modal loop. reject() ends exec(), so the opener's call returns and the
    // test can go on.
    WhenDialogOpens<QDialog>([check](QDialog* dialog) {
        check(dialog);
        dialog->reject();
    });
}

// Ampersands are removed before comparing, so the caption "Listen bearbeiten …" matches the entry
// "&Listen bearbeiten …". Every matching entry is triggered. If none matches, nothing opens and
// the test fails later at QVERIFY(checked).
void TriggerEntry(QMenu* menu, const QString& caption)
{
    for (QAction* action : menu->actions()) {
        if (action->text().remove(QLatin1Char('&')) == caption)
            action->trigger();
    }
}

void TriggerRowMenuEntry(WindowRig& rig, const QString& caption)
{
    // Row 1 is the row the test adds with AddRow(1, …). The menu lives until this function
    // returns. A modal dialog opened by the trigger runs to its end inside TriggerEntry.
    std::unique_ptr<QMenu> menu(rig.app.Window().CreateRowMenu(1));
    TriggerEntry(menu.get(), caption);
}

const std::map<QString, Opener>& Openers()
{
    // The map is built once and sorted by key, so the data rows appear in alphabetical order of
    // the names, not in this listing's order.
    static const std::map<QString, Opener> openers = {
        {"Hauptfenster", [](WindowRig& rig, auto check) { check(&rig.app.Window()); }},
        {"Anmeldung",
         [](WindowRig& rig, auto check) {
             WhenModalOpens(check);
             // Button 0 is the log-on button, so clicking it opens the login dialog that the
             // watcher checks.
             rig.Button(0)->click();
         }},
        {"Zeilenmenü",
         [](WindowRig& rig, auto check) {
             std::unique_ptr<QMenu> menu(rig.app.Window().CreateRowMenu(1));
             check(menu.get());
         }},
        {"Markieren nach Bedingung",
         [](WindowRig& rig, auto check) {
             WhenModalOpens(check);
             TriggerRowMenuEntry(rig, QStringLiteral("Markieren nach Bedingung …"));
         }},
        {"Spamfilter-Menü",
         [](WindowRig& rig, auto check) {
             std::unique_ptr<QMenu> menu(rig.app.Window().CreateRowMenu(1));
             // Only submenus of the row menu are checked. If the row menu has none, check never
             // runs and QVERIFY(checked) fails.
             for (QAction* action : menu->actions()) {
                 if (action->menu())
                     check(action->menu());
             }
         }},
        {"Automatisch markieren",
         [](WindowRig& rig, auto check) {
             // The dialog opens from an entry inside a submenu, so the watcher has to be armed
             // before that submenu is searched.
             WhenModalOpens(check);
             std::unique_ptr<QMenu> menu(rig.app.Window().CreateRowMenu(1));
             for (QAction* action : menu->actions()) {
                 if (action->menu())
                     TriggerEntry(action->menu(), QStringLiteral("Automatisch markieren …"));
             }
         }},
        {"Listen bearbeiten",
         [](WindowRig& rig, auto check) {
             WhenModalOpens(check);
             TriggerRowMenuEntry(rig, QStringLiteral("Listen bearbeiten …"));
         }},
        {"Protokollmenü",
         [](WindowRig& rig, auto check) {
             std::unique_ptr<QMenu> menu(rig.app.Window().findChild<LogView*>()->CreateContextMenu());
             check(menu.get());
         }},
        {"Info",
         [](WindowRig& rig, auto check) {
             // Button 20 opens the Info window without a modal loop, so it is checked right after
             // the click.
             rig.Button(20)->click();
             check(rig.app.Window().Info());
         }},
        {"Vorschau",
         [](WindowRig& rig, auto check) {
             // doubleClicked is emitted directly on column 1 of row 0. This opens the preview
             // without simulating a mouse position.
             rig.List()->setCurrentIndex(rig.app.Table().index(0, 1));
             emit rig.List()->doubleClicked(rig.List()->currentIndex());
             check(rig.app.Window().Preview());
         }},
    };
    return openers;
}

} // namespace

class AccessKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void accessKeysAreUnique_data()
    {
        QTest::addColumn<QString>("window");
        // Each opener name serves as both the row tag and the value of the window column.
        for (const auto& [name, opener] : Openers())
            QTest::newRow(qPrintable(name)) << name;
    }
    void accessKeysAreUnique()
    {
        QFETCH(QString, window);
        WindowRig rig {std::make_unique<FakeTransport>()};
        MessageTable& table = rig.app.Table();
        // Row 1 gets a sender and a subject, so the row menu, its dialogs and the preview have a
        // message to work on.
        table.AddRow(1, {1, 100, {}});
        table.SetSubItem(1, MessageTable::FromColumn, QStringLiteral("news@shop.example"));
        table.SetSubItem(1, MessageTable::SubjectColumn, QStringLiteral("Angebot"));
        table.ReportPendingRows();

        // checked stays false if an opener never reaches its widget. Without it, an empty shared
        // list would pass by default.
        bool checked = false;
        QStringList shared;
        Openers().at(window)(rig, [&](QWidget* opened) {
            QVERIFY(opened);
            checked = true;
            shared = SharedAccessKeys(opened);
        });
        QVERIFY(checked);
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(AccessKeysTest)
#include "tst_access_keys.moc"
