#pragma once

#include "util/MessageBox.h"

#include <QString>
#include <QUrl>
#include <functional>

// Hands documents, web addresses and mail links to the desktop, which opens
// them in the user's browser or mail program, and finds the online help
// beside the program. Nothing handed over is checked for success.
class DesktopShell
{
public:
    using UrlOpener = std::function<void(const QUrl&)>;

    // `programFolder` ends in "/" (see ProgramFolder()).
    DesktopShell(UrlOpener opener, QString programFolder);

    // A bare web address ("www.example.org/x") gets "https://"; "mailto:"
    // links go as they are; an absolute path opens as a file. Show mode 0
    // stands for a normally shown window.
    void OpenDocument(const QString& target, qint16 showMode);
    void OpenHomepage();
    // Opens `helpFile` if it exists, else the help page ("hilfe.htm", or
    // the one SetHelpPage names) from the program's folder, else from
    // ../share/mailvane beside it (the installed layout), else "index.htm"
    // from the program's folder; says so when there is none.
    void ShowOnlineHelp(const QString& helpFile, bool announce, const MessageBoxSeam& messageBox);

    static QUrl UrlFor(const QString& target);
    // Tests watch what would be opened.
    void SetOpener(UrlOpener opener) { opener_ = std::move(opener); }
    void SetProgramFolder(const QString& folder) { programFolder_ = folder; }
    // The help page in the interface's language (HelpPageName).
    void SetHelpPage(const QString& fileName) { helpPage_ = fileName; }

private:
    UrlOpener opener_;
    QString programFolder_;
    QString helpPage_ = QStringLiteral("hilfe.htm");
};

// True for an ordinary file that is not hidden; folders and anything that
// cannot be looked at give false. Wildcards in the last part match as in a
// directory listing.
bool FileExists(const QString& path);

// The folder of the running program, ending in "/".
QString ProgramFolder();

// The path with a "/" at its end, added only where missing.
QString WithTrailingSlash(const QString& path);
