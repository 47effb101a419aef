/*
 * Starts the desktop program: it refuses to run without a display, then creates the Qt application
 * and installs the interface translation for the desktop's language. It builds the program around
 * a TCP transport, loads the window from the command-line parameters and runs the event loop until
 * the window asks to end.
 */
#include "session/TcpTransport.h"
#include "settings/CommandLine.h"
#include "ui/InterfaceTranslation.h"
#include "ui/MailvaneApp.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {

// Without a display Qt would abort with a message about platform plugins;
// say plainly what is missing instead.
bool HasDesktop()
{
    // A variable counts only when it is set and not empty, so DISPLAY set to nothing is treated as
    // absent.
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv)
{
    if (!HasDesktop()) {
        const char* noDesktop = QT_TRANSLATE_NOOP("main", "Mailvane braucht eine Desktop-Sitzung: es wurde keine "
                                                          "Anzeige gefunden (weder DISPLAY noch WAYLAND_DISPLAY ist "
                                                          "gesetzt).\n");
        // Exit code 2 marks a missing desktop.
        std::fputs(TranslatedBeforeStart(DesktopLanguage(), "main", noDesktop).toLocal8Bit().constData(), stderr);
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mailvane"));
    QApplication::setOrganizationName(QStringLiteral("Ortlund Tools"));
    // German on a German desktop, English on any other; before the first text.
    const InterfaceLanguage language = DesktopLanguage();
    InstallTranslation(application, language);

    MailvaneApp mailvane(std::make_unique<TcpTransport>());
    mailvane.Shell().SetHelpPage(HelpPageName(language));
    MainWindow& window = mailvane.Window();
    // Queued, so the quit runs after the window's signal has returned rather than inside its
    // emission.
    QObject::connect(&window, &MainWindow::ProgramEndRequested, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    window.Load(CommandLineParameters(QApplication::arguments()));
    window.show();
    return application.exec();
}
