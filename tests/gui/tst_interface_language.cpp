// The interface's language follows the desktop's: English on any desktop
// but a German one, German there, word for word as the sources have it. The
// test command runs this test once with LANG=en_US.UTF-8 and once with
// LANG=de_DE.UTF-8; each run checks every visible text of the main window,
// the login dialog, the row menu and the message boxes of all session
// failures against the other language's texts in the translation, and the
// access keys of each window and menu.
#include "AccessKeys.h"
#include "FakeTransport.h"
#include "WhenDialogOpens.h"
#include "WindowRig.h"
#include "session/SessionMessages.h"
#include "ui/InterfaceTranslation.h"
#include "ui/LogView.h"
#include "ui/LoginForm.h"
#include "ui/WidgetMessageBox.h"
#include "util/InterfaceLanguage.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// A text of the translation: the German source and its English translation.
struct CatalogueEntry {
    QString german;
    QString english;
};

// The text of the element just started; a <byte value="xd"/> inside stands
// for a carriage return.
QString ElementText(QXmlStreamReader& xml)
{
    QString text;
    while (xml.readNext() != QXmlStreamReader::EndElement || xml.name() == QLatin1String("byte")) {
        if (xml.isCharacters())
            text += xml.text();
        else if (xml.isStartElement() && xml.name() == QLatin1String("byte"))
            text += QChar(xml.attributes().value(QLatin1String("value")).toUInt(nullptr, 16));
        if (xml.atEnd())
            break;
    }
    return text;
}

QList<CatalogueEntry> ReadCatalogue()
{
    QList<CatalogueEntry> entries;
    QFile file(QStringLiteral(MAILVANE_TS_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    QString german;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source"))
            german = ElementText(xml);
        else if (xml.name() == QLatin1String("translation"))
            entries.append({german, ElementText(xml)});
    }
    return entries;
}

QString WithoutAccessKeys(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// What in the catalogue belongs to one language only: whole texts, and the
// longer pieces between placeholders and line breaks of each, without
// access keys. Texts the same in both languages ("Spam", "&OK") are left out,
// and so is what the other language uses too ("Mailbox" in a German text).
struct LanguageMarks {
    QSet<QString> wholeTexts;
    QStringList pieces;
};

LanguageMarks MarksOf(const QList<CatalogueEntry>& catalogue, bool german)
{
    static const QRegularExpression separator(QStringLiteral("%\\d|[\\r\\n]"));
    QStringList otherTexts;
    for (const CatalogueEntry& entry : catalogue)
        otherTexts.append(WithoutAccessKeys(german ? entry.english : entry.german));
    const auto usedByOther = [&otherTexts](const QString& mark) {
        return std::any_of(otherTexts.cbegin(), otherTexts.cend(),
                           [&mark](const QString& text) { return text.contains(mark); });
    };
    LanguageMarks marks;
    for (const CatalogueEntry& entry : catalogue) {
        if (entry.german == entry.english)
            continue;
        const QString text = WithoutAccessKeys(german ? entry.german : entry.english);
        if (!usedByOther(text.trimmed()))
            marks.wholeTexts.insert(text.trimmed());
        for (const QString& piece : text.split(separator, Qt::SkipEmptyParts)) {
            if (piece.trimmed().size() >= 6 && !usedByOther(piece.trimmed()))
                marks.pieces.append(piece.trimmed());
        }
    }
    return marks;
}

// The texts of `texts` that carry a mark of the other language.
QStringList Foreign(const QStringList& texts, const LanguageMarks& other)
{
    QStringList found;
    for (const QString& shown : texts) {
        const QString text = WithoutAccessKeys(shown);
        if (other.wholeTexts.contains(text.trimmed())) {
            found.append(shown);
            continue;
        }
        for (const QString& piece : other.pieces) {
            if (text.contains(piece)) {
                found.append(shown + QStringLiteral(" [") + piece + QLatin1Char(']'));
                break;
            }
        }
    }
    return found;
}

void AddMenuTexts(QMenu* menu, QStringList& texts)
{
    texts.append(menu->title());
    for (QAction* action : menu->actions()) {
        texts.append(action->text());
        texts.append(action->toolTip());
        if (action->menu())
            AddMenuTexts(action->menu(), texts);
    }
}

// Every text `window` shows or gives assistive technology.
QStringList VisibleTexts(QWidget* window)
{
    QStringList texts {window->windowTitle()};
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            texts << box->title();
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            texts << edit->text() << edit->placeholderText();
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            for (int column = 0; column < view->model()->columnCount(); ++column)
                texts << view->model()->headerData(column, Qt::Horizontal).toString();
        }
        if (auto* menu = qobject_cast<QMenu*>(widget))
            AddMenuTexts(menu, texts);
    }
    texts.removeAll(QString());
    return texts;
}

// One of each failure, with the values it names.
QList<SessionFailure> AllFailures()
{
    QList<SessionFailure> failures;
    for (int kind = int(SessionFailure::Kind::LineBreakInAccount); kind <= int(SessionFailure::Kind::TrustNotStored);
         ++kind) {
        failures.append({.kind = SessionFailure::Kind(kind),
                         .server = QStringLiteral("pop3.example.org"),
                         .serverWords = QStringLiteral("-ERR Zugang verweigert"),
                         .number = 7,
                         .detail = QStringLiteral("TOP 7 25")});
    }
    return failures;
}

} // namespace

Q_DECLARE_METATYPE(InterfaceLanguage)

class InterfaceLanguageTest : public QObject
{
    Q_OBJECT

    bool german_ = true;
    LanguageMarks foreign_; // the marks of the language that must not show
    QStringList sharedKeys_;

    void Check(const QString& where, const QStringList& texts)
    {
        const QStringList found = Foreign(texts, foreign_);
        QVERIFY2(found.isEmpty(), qPrintable(where + QStringLiteral(": ") + found.join(QStringLiteral(" | "))));
    }
    void CheckAccessKeys(const QString& where, QWidget* window)
    {
        const QStringList shared = SharedAccessKeys(window);
        QVERIFY2(shared.isEmpty(), qPrintable(where + QStringLiteral(": ") + shared.join(QStringLiteral("; "))));
    }

private slots:
    void initTestCase()
    {
        // The language as the program chooses it at start, from LANG here.
        german_ = qEnvironmentVariable("LANG").startsWith(QLatin1String("de"));
        QCOMPARE(DesktopLanguage(), german_ ? InterfaceLanguage::German : InterfaceLanguage::English);
        QVERIFY(InstallTranslation(*qApp, DesktopLanguage()));
        const QList<CatalogueEntry> catalogue = ReadCatalogue();
        QVERIFY(catalogue.size() > 100);
        foreign_ = MarksOf(catalogue, !german_);
    }

    void languageByTheFirstInterfaceLanguage_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<InterfaceLanguage>("language");
        QTest::newRow("de-DE") << QStringList {"de-DE", "de"} << InterfaceLanguage::German;
        QTest::newRow("de-AT") << QStringList {"de-AT"} << InterfaceLanguage::German;
        QTest::newRow("de_CH") << QStringList {"de_CH"} << InterfaceLanguage::German;
        QTest::newRow("en-US") << QStringList {"en-US", "en"} << InterfaceLanguage::English;
        QTest::newRow("fr before de") << QStringList {"fr-FR", "de-DE"} << InterfaceLanguage::English;
        QTest::newRow("de before en") << QStringList {"de", "en-US"} << InterfaceLanguage::German;
        QTest::newRow("C") << QStringList {"C"} << InterfaceLanguage::English;
        QTest::newRow("none") << QStringList() << InterfaceLanguage::German;
    }
    void languageByTheFirstInterfaceLanguage()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(InterfaceLanguage, language);
        QCOMPARE(LanguageFor(uiLanguages), language);
    }

    void helpPageInTheLanguage()
    {
        QCOMPARE(HelpPageName(InterfaceLanguage::German), QStringLiteral("hilfe.htm"));
        QCOMPARE(HelpPageName(InterfaceLanguage::English), QStringLiteral("help.htm"));
    }

    void mainWindowAndItsMenus()
    {
        WindowRig rig {std::make_unique<FakeTransport>()};
        MessageTable& table = rig.app.Table();
        table.AddRow(1, {1, 100, {}});
        table.SetSubItem(1, MessageTable::FromColumn, QStringLiteral("news@shop.example"));
        table.SetSubItem(1, MessageTable::SubjectColumn, QStringLiteral("Angebot"));
        table.ReportPendingRows();
        MainWindow& window = rig.app.Window();
        QCOMPARE(rig.Button(0)->text(), german_ ? QStringLiteral("Bei &POP3-Server anmelden")
                                                : QStringLiteral("Log on to &POP3 server"));
        Check(QStringLiteral("main window"), VisibleTexts(&window));
        CheckAccessKeys(QStringLiteral("main window"), &window);

        std::unique_ptr<QMenu> rowMenu(window.CreateRowMenu(1));
        Check(QStringLiteral("row menu"), VisibleTexts(rowMenu.get()));
        CheckAccessKeys(QStringLiteral("row menu"), rowMenu.get());
        for (QAction* action : rowMenu->actions()) {
            if (action->menu())
                CheckAccessKeys(QStringLiteral("spam filter menu"), action->menu());
        }
        std::unique_ptr<QMenu> logMenu(window.findChild<LogView*>()->CreateContextMenu());
        Check(QStringLiteral("log menu"), VisibleTexts(logMenu.get()));
        CheckAccessKeys(QStringLiteral("log menu"), logMenu.get());

        // The status texts the row menu's marking reports.
        rowMenu->actions().first()->trigger();
        Check(QStringLiteral("status line"), {rig.Status()});
        QCOMPARE(rig.Status(), german_ ? QStringLiteral(" 1 Nachricht von diesem Absender markiert")
                                       : QStringLiteral(" 1 message from this sender marked"));
    }

    // Every button of the main window shows its whole text, at the first
    // size and when the window is larger.
    void buttonTextsFit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("first size") << QSize(626, 415);
        QTest::newRow("1200x800") << QSize(1200, 800);
    }
    void buttonTextsFit()
    {
        QFETCH(QSize, size);
        WindowRig rig {std::make_unique<FakeTransport>()};
        rig.app.Window().Load({});
        rig.app.Window().resize(size);
        QTRY_COMPARE(rig.app.Window().size(), size);
        const QList<QPushButton*> buttons = rig.app.Window().findChildren<QPushButton*>();
        QVERIFY(buttons.size() >= 12);
        for (const QPushButton* button : buttons) {
            // The width the size hint gives the text: its advance, the
            // button's margin and frame; the style's least width for any
            // button (80 in Fusion) is no part of the text.
            const QStyle* style = button->style();
            const int needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width()
                               + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                               + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            QVERIFY2(needed <= button->width(), qPrintable(QStringLiteral("%1 \"%2\": %3 wide, needs %4")
                                                               .arg(button->objectName(), button->text())
                                                               .arg(button->width())
                                                               .arg(needed)));
        }
    }

    void loginDialog()
    {
        WindowRig rig {std::make_unique<FakeTransport>()};
        QStringList texts;
        bool opened = false;
        WhenDialogOpens<LoginForm>([&](LoginForm* form) {
            opened = true;
            texts = VisibleTexts(form);
            CheckAccessKeys(QStringLiteral("login dialog"), form);
            form->findChild<QPushButton*>(QStringLiteral("Btn2"))->click(); // "Zusatzinfo"
            form->reject();
        });
        rig.Button(0)->click();
        QVERIFY(opened);
        Check(QStringLiteral("login dialog"), texts);
        QCOMPARE(rig.messages.size(), 1);
        Check(QStringLiteral("login dialog's note"), {rig.messages.first().text});
    }

    // Each failure's message box; the server's words appear as they came.
    void failureMessages()
    {
        WindowRig rig {std::make_unique<FakeTransport>()};
        const QList<SessionFailure> failures = AllFailures();
        for (const SessionFailure& failure : failures)
            rig.app.Run().ShowFailure(failure);
        QCOMPARE(rig.messages.size(), failures.size());
        for (int i = 0; i < failures.size(); ++i) {
            const MessageRequest& shown = rig.messages.at(i);
            QVERIFY(!shown.text.isEmpty());
            Check(QStringLiteral("failure %1").arg(int(failures.at(i).kind)), {shown.title, shown.text});
        }
        const QStringList texts = rig.MessageTexts();
        QVERIFY(texts.join(QString()).contains(QStringLiteral("„-ERR Zugang verweigert“"))
                || texts.join(QString()).contains(QStringLiteral("“-ERR Zugang verweigert”")));
        Check(QStringLiteral("questions"),
              {ClearTextQuestion(QStringLiteral("pop3.example.org"), 110),
               CertificateQuestion(QStringLiteral("pop3.example.org"), 995, QStringLiteral("-"), {}, "ab"),
               CertificateQuestion(QStringLiteral("pop3.example.org"), 995, QStringLiteral("-"), "cd", "ab")});
    }

    // The real message box: its buttons and the check box under the question.
    void questionBox()
    {
        bool learn = false;
        MessageRequest question {MessageIcon::Question, MessageButtons::YesNo, ProgramName(),
                                 ClearTextQuestion(QStringLiteral("pop3.example.org"), 110)};
        question.checkBoxText = QCoreApplication::translate("RunController", "Gelöschte Nachrichten als &Spam lernen");
        question.checked = &learn;
        QStringList texts;
        WhenDialogOpens<QMessageBox>([&](QMessageBox* box) {
            texts = VisibleTexts(box);
            for (QAbstractButton* button : box->buttons())
                texts << button->text();
            CheckAccessKeys(QStringLiteral("question"), box);
            box->reject();
        });
        WidgetMessageBox(nullptr)(question);
        QVERIFY(texts.contains(german_ ? QStringLiteral("&Ja") : QStringLiteral("&Yes")));
        QVERIFY(texts.contains(german_ ? QStringLiteral("&Nein") : QStringLiteral("&No")));
        Check(QStringLiteral("question"), texts);
    }
};

QTEST_MAIN(InterfaceLanguageTest)
#include "tst_interface_language.moc"
