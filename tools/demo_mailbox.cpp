// Starts a throwaway Dovecot POP3 server with generated mail on 127.0.0.1 and
// prints the account as one line, "127.0.0.1:PORT USER PASSWORD", the form the
// program takes on its command line. Runs until it is terminated.
//   mailvane-demo-mailbox DIRECTORY [COUNT] [--agree-to-clear-text]
// The option records the user's consent to log on to this server without
// encryption in the settings store that this process sees: a demo started
// with a settings folder of its own opens without the question.
#include "DovecotFixture.h"
#include "settings/AppSettings.h"
#include "settings/ServerTrustSettings.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int)
{
    stopRequested = 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const bool agreeToClearText = arguments.removeAll(QStringLiteral("--agree-to-clear-text")) > 0;
    const QString directory = arguments.value(1);
    const int count = arguments.value(2, QStringLiteral("40")).toInt();

    DovecotFixture dovecot;
    if (!dovecot.Start(GenerateMessages(count, 40, true), directory)) {
        std::fprintf(stderr, "Demo-Postfach konnte nicht gestartet werden: %s\n", qPrintable(dovecot.ErrorText()));
        return 1;
    }
    if (agreeToClearText) {
        AppSettings settings;
        ServerTrustSettings(settings).AllowClearText(QStringLiteral("127.0.0.1"), dovecot.Port());
    }
    std::printf("127.0.0.1:%u %s %s\n", dovecot.Port(), qPrintable(dovecot.User()), qPrintable(dovecot.Password()));
    std::fflush(stdout);

    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &application, [] {
        if (stopRequested)
            QCoreApplication::quit();
    });
    poll.start(200);
    const int result = application.exec();
    dovecot.Stop();
    return result;
}
