#include "session/TcpTransport.h"
#include "settings/CommandLine.h"
#include "ui/MailvaneApp.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {

// Without a display Qt would abort with a message about platform plugins;
// say plainly what is missing instead.
bool HasDesktop()
{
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
        std::fputs("Mailvane braucht eine Desktop-Sitzung: es wurde keine Anzeige gefunden "
                   "(weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt).\n",
                   stderr);
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mailvane"));
    QApplication::setOrganizationName(QStringLiteral("Ortlund Tools"));

    MailvaneApp mailvane(std::make_unique<TcpTransport>());
    MainWindow& window = mailvane.Window();
    QObject::connect(&window, &MainWindow::ProgramEndRequested, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    window.Load(CommandLineParameters(QApplication::arguments()));
    window.show();
    return application.exec();
}
