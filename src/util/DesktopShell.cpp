/*
 * DesktopShell turns targets into URLs and passes them to the opener it was given. ShowOnlineHelp
 * tries the given file, then a fixed list of paths checked with FileExists, opens the first one
 * that exists, and otherwise shows a message box. The helper functions build and test the paths
 * the shell uses.
 */
#include "DesktopShell.h"

#include "util/Addresses.h"
#include "util/ProgramInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The context of these texts in the translation (translations/).
struct HelpTexts
{
    // Gives the struct a tr() whose translation context is "HelpTexts".
    Q_DECLARE_TR_FUNCTIONS(HelpTexts)
};

} // namespace

DesktopShell::DesktopShell(UrlOpener opener, QString programFolder)
    : opener_(std::move(opener))
    , programFolder_(std::move(programFolder))
{
}

QUrl DesktopShell::UrlFor(const QString& target)
{
    // The prefix is compared without case, so "MAILTO:" links also pass through unchanged.
    if (target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return QUrl(target, QUrl::TolerantMode);
    if (QDir::isAbsolutePath(target))
        return QUrl::fromLocalFile(target);
    // Anything else, a relative path included, is taken as a web address.
    return QUrl(QStringLiteral("https://") + target, QUrl::TolerantMode);
}

void DesktopShell::OpenDocument(const QString& target, qint16 showMode)
{
    // The desktop's opener has no show modes; 0 and 1 both mean "normal".
    Q_UNUSED(showMode);
    // Without an opener nothing is opened.
    if (opener_)
        opener_(UrlFor(target));
}

void DesktopShell::OpenHomepage()
{
    OpenDocument(MakerHomepage(), 0);
}

void DesktopShell::ShowOnlineHelp(const QString& helpFile, bool announce, const MessageBoxSeam& messageBox)
{
    QString file = helpFile;
    if (file.isEmpty() || !FileExists(file)) {
        // Beside the program in a build tree; where a package puts data
        // (/usr/share/mailvane beside /usr/bin) once installed.
        const QStringList candidates = {programFolder_ + helpPage_,
                                        programFolder_ + QStringLiteral("../share/mailvane/") + helpPage_,
                                        programFolder_ + QStringLiteral("index.htm")};
        const auto found = std::find_if(candidates.begin(), candidates.end(), FileExists);
        if (found == candidates.end()) {
            messageBox({MessageIcon::Information, MessageButtons::Ok, ProgramName(),
                        HelpTexts::tr("Die Online-Hilfe konnte leider nicht gefunden werden ...")});
            return;
        }
        // cleanPath folds "/usr/bin/../share/mailvane/hilfe.htm" into
        // "/usr/share/mailvane/hilfe.htm".
        file = QDir::cleanPath(*found);
    }
    // A helpFile that exists is opened exactly as given, without cleaning.
    OpenDocument(file, 0);
    // The announcement follows the handing over, whether or not the desktop opened anything.
    if (announce)
        messageBox({MessageIcon::Information, MessageButtons::Ok, ProgramName(),
                    HelpTexts::tr("HTML-Hilfetext wurde an den Standard-Browser geschickt ...")});
}

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    const QString name = info.fileName();
    // Only wildcards in the last part of the path are matched; the folder part is taken literally.
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        const QDir folder = info.dir();
        return !folder.entryList({name}, QDir::Files).isEmpty(); // hidden files are left out
    }
    return info.exists() && info.isFile() && !info.isHidden();
}

QString ProgramFolder()
{
    return WithTrailingSlash(QCoreApplication::applicationDirPath());
}

QString WithTrailingSlash(const QString& path)
{
    // An empty path gives "/".
    if (path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}
