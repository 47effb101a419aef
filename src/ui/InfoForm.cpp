/*
 * Builds the About dialog. It shows a plain-text description built by AboutText, a clickable logo
 * with a drawn mouse pointer, and four buttons that open the maker's pages or a support mail
 * through DesktopShell, or close the window. The buttons carry numbers that are used three ways:
 * in their object names, in the later findChild lookups that set tooltips and focus, and in the
 * cases of OnButtonClicked. Those three must stay in step. The window deletes itself on close and
 * is placed by screen size: top left on small screens, centred otherwise.
 */
#include "InfoForm.h"

#include "ui/Picture.h"
#include "ui/WindowUtilities.h"
#include "ui/WrappingButton.h"
#include "util/Addresses.h"
#include "util/DesktopShell.h"
#include "util/ProgramInfo.h"
#include "util/VersionInfo.h"

#include <QBitmap>
#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int FirstYear = 2004;

// A computer mouse with its left button marked, as the pointer over the logo.
QCursor MousePointer()
{
    // In a Qt cursor, a pixel set in the mask is opaque. It is drawn black where the shape is set
    // and white where the shape is clear, and pixels outside the mask are transparent.
    QBitmap shape(32, 32);
    QBitmap mask(32, 32);
    // Both bitmaps get the same outline. Only the mask's body is filled, so the body shows white
    // inside a black outline.
    for (QBitmap* bitmap : {&shape, &mask}) {
        bitmap->fill(Qt::color0);
        QPainter painter(bitmap);
        painter.setPen(QPen(Qt::color1, 2));
        painter.setBrush(bitmap == &mask ? Qt::color1 : Qt::color0);
        painter.drawRoundedRect(8, 4, 16, 24, 7, 7);
        painter.drawLine(16, 4, 16, 13);
        painter.drawLine(8, 13, 24, 13);
        if (bitmap == &shape)
            painter.fillRect(9, 5, 7, 8, Qt::color1); // the left button
    }
    // The hot spot is the bitmap's centre.
    return QCursor(shape, mask, 16, 16);
}

} // namespace

QString InfoForm::AboutText(int currentYear)
{
    return ProgramName() + VersionText() + QStringLiteral(" \u2013 ") + ProgramDescription() + QStringLiteral("\n\n")
        + QStringLiteral("Copyright \u00a9 %1\u2013%2 by %3 Tools").arg(FirstYear).arg(currentYear).arg(MakerShortName())
        + QStringLiteral("\n\n") + tr("Verbesserungsvorschläge sind mir immer gern willkommen.")
        + QStringLiteral(" ") + tr("Weitere interessante Tools und Infos finden Sie auf meiner Web-Site unter ")
        + MakerHomepage();
}

QString InfoForm::SupportMailLink()
{
    // Opens a new mail to the support address. Its subject line names the program, its version and
    // the Windows version.
    return QStringLiteral("mailto:") + MakerSupportAddress() + QStringLiteral("?subject=") + ProgramName()
        + VersionText() + QStringLiteral(" unter Windows ") + OsVersionText();
}

bool InfoForm::PlaceAtTopLeft(const QSize& screen)
{
    // Either dimension alone is enough: 800 x 480 goes top left, while 1024 x 768 is centred.
    return screen.height() <= 480 || screen.width() <= 640;
}

InfoForm::InfoForm(DesktopShell& shell, QWidget* owner, QDate today)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , shell_(shell)
{
    setObjectName(QStringLiteral("InfoForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(626, 424);
    setWindowIcon(QIcon(QStringLiteral(":/pictures/info-32.png")));

    auto* logo = new Picture(QStringLiteral(":/pictures/logo-banner.jpg"), this);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(6, 8, 61, 409);
    logo->setCursor(MousePointer());
    //: %1 the maker's short name
    logo->setToolTip(tr("Klicken Sie hier, um noch mehr interessante %1-Programme kennenzulernen ...")
                         .arg(MakerShortName()));
    connect(logo, &Picture::Clicked, this, [this] { shell_.OpenHomepage(); });

    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("Label0"));
    label->setGeometry(76, 8, 541, 361);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(QFont(QStringLiteral("Arial"), 10));

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(76, 371, 544, 2);

    const struct {
        int index;
        QString caption;
        QRect geometry;
    } buttons[] = {
        //: %1 the maker's short name; the access keys (&) of the window's buttons are unique within it
        {4, tr("&Wer ist %1?").arg(MakerShortName()), {76, 380, 85, 37}},
        //: %1 the maker's short name
        {0, tr("&Mail an %1 schreiben").arg(MakerShortName()), {166, 380, 105, 37}},
        //: %1 the maker's short name
        {1, tr("Die Startseite von &%1 öffnen").arg(MakerShortName()), {276, 380, 113, 37}},
        {3, tr("Fenster &schliessen"), {546, 380, 75, 37}},
    };
    // The tab order follows the array, so buttons 4, 0, 1 and 3 are reached in that order. Each
    // button's number is its name and its case in OnButtonClicked.
    QWidget* previous = nullptr;
    for (const auto& entry : buttons) {
        auto* button = new WrappingButton(entry.caption, this);
        button->setObjectName(QStringLiteral("Btn%1").arg(entry.index));
        button->setGeometry(entry.geometry);
        // Buttons do not become the default when focused, so Enter does not trigger the focused
        // one.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, index = entry.index] { OnButtonClicked(index); });
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
    // These lookups rely on the object names "Btn<n>" set in the loop above.
    findChild<QPushButton*>(QStringLiteral("Btn3"))->setToolTip(tr("... bringt Sie zurück zum Programm"));

    // Placement: top left on small screens, else centred.
    const QScreen* screen = owner ? owner->screen() : this->screen();
    // Without any screen, the window is treated as on a 1024 x 768 screen and is centred.
    const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
    if (PlaceAtTopLeft(size)) {
        move(screen ? screen->geometry().topLeft() : QPoint(0, 0));
    } else {
        CenterForm(this);
    }
    findChild<QPushButton*>(QStringLiteral("Btn4"))->setToolTip(
        tr("... startet Ihren Web-Browser mit dem Ziel %1").arg(MakerAboutPage()));
    findChild<QPushButton*>(QStringLiteral("Btn0"))->setToolTip(
        //: %1 the maker's support address
        tr("... startet Ihr E-Mail-Programm für eine Nachricht an mich unter ''%1''").arg(MakerSupportAddress()));
    findChild<QPushButton*>(QStringLiteral("Btn1"))->setToolTip(
        tr("... startet Ihren Web-Browser mit dem Ziel %1").arg(MakerHomepage()));
    setWindowTitle(tr("Info über %1").arg(ProgramName()));
    label->setText(AboutText(today.year()));
    // Button 4 has the keyboard focus first, although it is the first in tab order anyway.
    findChild<QPushButton*>(QStringLiteral("Btn4"))->setFocus();
}

void InfoForm::OnButtonClicked(int index)
{
    // No button has number 2, and any number without a case is ignored.
    switch (index) {
    case 0:
        shell_.OpenDocument(SupportMailLink(), 0);
        break;
    case 1:
        shell_.OpenDocument(MakerHomepage(), 0);
        break;
    case 3:
        close();
        break;
    case 4:
        shell_.OpenDocument(MakerAboutPage(), 0);
        break;
    default:
        break;
    }
}
