#pragma once

#include <QDate>
#include <QDialog>

class DesktopShell;

// The About window: program, version and description, the maker, and buttons
// that open the maker's pages or a prepared support mail. Not modal.
class InfoForm : public QDialog
{
    Q_OBJECT

public:
    InfoForm(DesktopShell& shell, QWidget* owner, QDate today = QDate::currentDate());

    static QString AboutText(int currentYear);
    static QString SupportMailLink();
    // Screens of 640 x 480 or less get the window in their top left corner.
    static bool PlaceAtTopLeft(const QSize& screen);

private:
    void OnButtonClicked(int index);

    DesktopShell& shell_;
};
