// The main window's size and layout: its first size, growing, and the
// layout kept from one start to the next. Offscreen on a screen of 1280×1024.
#include "ListedRig.h"
#include "WindowRig.h"
#include "settings/WindowLayoutSettings.h"
#include "util/WindowGeometry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <map>

namespace {

QList<int> SectionSizes(QHeaderView* header)
{
    QList<int> sizes;
    for (int column = 0; column < header->count(); ++column)
        sizes.append(header->sectionSize(column));
    return sizes;
}

// Every control the window names, not the parts Qt makes of them.
std::map<QWidget*, QRect> ControlGeometries(QWidget* window)
{
    std::map<QWidget*, QRect> geometries;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (!child->isWindow() && !child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_")))
            geometries[child] = child->geometry();
    }
    return geometries;
}

} // namespace

class WindowLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QFile::remove(AppSettings::DefaultFilePath()); }
    void cleanupTestCase() { QFile::remove(AppSettings::DefaultFilePath()); }

    void firstStartAtTheFirstSize()
    {
        ListedRig rig(ListedMailbox::BySize);
        QCOMPARE(rig.Window().size(), QSize(626, 415));
        QCOMPARE(rig.Window().minimumSize(), QSize(626, 415));
        const QList<std::pair<const char*, QRect>> places = {
            {"Frame2", {4, 4, 617, 213}}, {"LV", {8, 16, 601, 169}},     {"Frame3", {4, 224, 617, 101}},
            {"T", {8, 16, 601, 73}},      {"Frame1", {172, 324, 161, 33}}, {"TickBar", {256, 364, 77, 25}},
            {"KontenBtn", {172, 364, 80, 25}},
            {"Sbar", {0, 394, 626, 21}},
        };
        for (const auto& [name, geometry] : places)
            QCOMPARE(rig.Window().findChild<QWidget*>(QLatin1String(name))->geometry(), geometry);
    }

    void growingGivesTheListTheRoom()
    {
        ListedRig rig(ListedMailbox::BySize);
        MainWindow& window = rig.Window();
        window.Load({}); // the banner takes the logo's place
        const auto first = ControlGeometries(&window);
        const QRect list = rig.List()->geometry();
        const QList<int> columns = SectionSizes(rig.Header());

        window.resize(1000, 760);
        QTRY_COMPARE(window.size(), QSize(1000, 760));
        QVERIFY(rig.List()->width() >= list.width() + 250);
        QVERIFY(rig.List()->height() >= list.height() + 150);
        // Buttons keep their places at the edges of their frames.
        QCOMPARE(rig.Button(22)->geometry(), first.at(rig.Button(22)).translated(374, 345)); // Ende
        QCOMPARE(rig.Button(6)->geometry(), first.at(rig.Button(6)).translated(0, 230));      // leftmost marking button
        QCOMPARE(rig.Button(4)->geometry(), first.at(rig.Button(4)).translated(374, 230));    // rightmost marking button
        QCOMPARE(window.findChild<QWidget*>(QStringLiteral("Image2"))->geometry(), QRect(4, 687, 164, 38));
        QWidget* log = window.findChild<QWidget*>(QStringLiteral("Frame3"));
        QCOMPARE(window.height() - log->geometry().bottom(), 415 - first.at(log).bottom());
        QCOMPARE(SectionSizes(rig.Header()), columns); // the columns still need more room than there is

        // Wider still, the visible columns fill the list, each in proportion;
        // the key columns stay hidden.
        window.resize(1270, 760);
        QTRY_COMPARE(window.size(), QSize(1270, 760));
        const QList<int> grown = SectionSizes(rig.Header());
        int total = 0;
        for (int column = 0; column < columns.size(); ++column) {
            total += grown.at(column);
            if (columns.at(column) <= 1)
                QCOMPARE(grown.at(column), columns.at(column));
            else
                QVERIFY2(qAbs(double(grown.at(column)) / columns.at(column) - double(grown.at(3)) / columns.at(3)) < 0.02,
                         qPrintable(QString::number(column)));
        }
        // All of them shown, beside the room of a scroll bar.
        QVERIFY2(total <= rig.List()->viewport()->width() && total > rig.List()->viewport()->width() - 30,
                 qPrintable(QString::number(total)));
        // Rows that fill the list bring the vertical scroll bar; the columns stay.
        MessageTable& table = rig.app.Table();
        for (int position = table.NumberOfRows() + 1; position <= 100; ++position)
            table.AddRow(position, {position, 100, {}});
        table.ReportPendingRows();
        QTRY_VERIFY(rig.List()->verticalScrollBar()->isVisible());
        QCOMPARE(SectionSizes(rig.Header()), grown);
        table.RemoveAllRows();

        // Never smaller than the first size, and back at it every control is where it was.
        window.resize(500, 300);
        QTRY_COMPARE(window.size(), QSize(626, 415));
        QTRY_VERIFY(ControlGeometries(&window) == first);
        QCOMPARE(SectionSizes(rig.Header()), columns);
    }

    // Geometry, columns and sort order as they were at "Ende", in a program
    // started anew on the same settings; a listing comes sorted as before.
    void layoutSurvivesARestart()
    {
        QRect geometry;
        QList<int> columns;
        {
            ListedRig rig(ListedMailbox::BySize);
            rig.Window().setGeometry(40, 60, 1000, 760);
            QTRY_COMPARE(rig.Window().size(), QSize(1000, 760));
            rig.Header()->resizeSection(MessageTable::FromColumn, 400); // as the user drags a column's edge
            emit rig.Header()->sectionClicked(MessageTable::SizeColumn);
            emit rig.Header()->sectionClicked(MessageTable::SizeColumn); // largest first
            QCOMPARE(rig.RowTexts(), (QStringList {"1", "3", "2"}));
            geometry = rig.Window().geometry();
            columns = SectionSizes(rig.Header());
            rig.Button(22)->click(); // Ende
            QVERIFY(rig.messages.isEmpty());
        }
        ListedRig again(ListedMailbox::BySize);
        QTRY_COMPARE(again.Window().geometry(), geometry);
        QCOMPARE(SectionSizes(again.Header()), columns);
        QTRY_COMPARE(again.RowTexts(), (QStringList {"1", "3", "2"})); // sorted once the listing is done
        QVERIFY(again.Header()->isSortIndicatorShown());
        QCOMPARE(again.Header()->sortIndicatorSection(), int(MessageTable::SizeColumn));
        QCOMPARE(again.Header()->sortIndicatorOrder(), Qt::DescendingOrder);
        again.ReadMailbox(); // every listing comes sorted
        QTRY_COMPARE(again.RowTexts(), (QStringList {"1", "3", "2"}));
    }

    void maximisedComesBackMaximised()
    {
        {
            ListedRig rig(ListedMailbox::BySize);
            rig.Window().showMaximized();
            QTRY_VERIFY(rig.Window().isMaximized());
            rig.Window().close();
        }
        ListedRig again(ListedMailbox::BySize);
        QVERIFY(again.Window().isMaximized());
        QTRY_VERIFY(again.List()->width() > 1000);
    }

    // A window left where its title bar is out of reach comes back on the screen.
    void windowOffTheScreenIsMovedOntoIt()
    {
        {
            ListedRig rig(ListedMailbox::BySize);
            rig.Window().move(1250, 300);
            QTRY_COMPARE(rig.Window().pos(), QPoint(1250, 300));
            rig.Window().close();
        }
        ListedRig again(ListedMailbox::BySize);
        const QRect screen = again.Window().screen()->availableGeometry();
        // Placed before its frame is known: the frame may stand out by its few pixels.
        const QRect shown = screen.intersected(again.Window().geometry());
        QCOMPARE(shown.top(), again.Window().geometry().top());
        QVERIFY2(shown.width() >= again.Window().width() - 8,
                 qPrintable(QStringLiteral("%1,%2").arg(again.Window().x()).arg(again.Window().y())));
        QCOMPARE(again.Window().size(), QSize(626, 415));
    }

    // "Ende" says so when the settings cannot be written; the program ends all the same.
    void layoutThatCannotBeSavedIsTold()
    {
        const QString path = AppSettings::DefaultFilePath();
        QVERIFY(QDir().mkpath(path)); // a folder where the settings file should be
        const auto removeFolder = qScopeGuard([&path] { QDir().rmdir(path); });
        ListedRig rig(ListedMailbox::BySize);
        QSignalSpy ended(&rig.Window(), &MainWindow::ProgramEndRequested);
        rig.Button(22)->click();
        QCOMPARE(rig.MessageTexts(), QStringList {"Größe und Lage des Fensters konnten nicht gespeichert werden:\n" + path});
        QCOMPARE(ended.size(), 1);
    }

    // A layout kept for other screens, or for a list with other columns, is
    // not used: the window starts as at the first start.
    void layoutThatDoesNotFit_data()
    {
        QTest::addColumn<bool>("otherScreens");
        QTest::addColumn<int>("extraColumns");
        QTest::newRow("other screens") << true << 0;
        QTest::newRow("other columns") << false << 2;
    }
    void layoutThatDoesNotFit()
    {
        QFETCH(bool, otherScreens);
        QFETCH(int, extraColumns);
        QList<int> columns;
        {
            ListedRig rig(ListedMailbox::BySize);
            columns = SectionSizes(rig.Header());
            rig.Window().resize(900, 700);
            rig.Header()->resizeSection(MessageTable::FromColumn, 400);
            QList<QRect> screens {rig.Window().screen()->geometry()};
            if (otherScreens)
                screens.append({1280, 0, 1920, 1080});
            WindowLayoutSettings layouts(rig.app.Settings());
            QVERIFY(layouts.Save(WindowLayoutSettings::ScreenSetupName(screens),
                                 {rig.Window().saveGeometry(), rig.Header()->saveState(),
                                  rig.Header()->count() + extraColumns, 0, true}));
        }
        ListedRig again(ListedMailbox::BySize);
        QCOMPARE(again.Window().size(), otherScreens ? QSize(626, 415) : QSize(900, 700));
        QCOMPARE(SectionSizes(again.Header()), FilledColumnWidths(columns, again.List()->viewport()->width()));
    }
};

// The offscreen screen is 800×600 unless configured: here it is as large as
// a common desktop's, so that the window can grow as a user's would.
int main(int argc, char** argv)
{
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens": [{"name": "Bildschirm", "x": 0, "y": 0, "width": 1280, "height": 1024,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
               < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication application(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    WindowLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_layout.moc"
