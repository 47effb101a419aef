// Listing speed and memory: the real engine and main window (offscreen),
// started through the command line, against a plain lock-step client, both
// reading the same Dovecot mailbox, alternating.
//
//   mailvane-bench [--sizes 1000,10000] [--repeats 3]
//
// A run of the program happens in a child process of its own (--engine-run),
// so that its peak resident memory is its own.
#include "DovecotFixture.h"
#include "MinimalClient.h"
#include "messages/MessageTable.h"
#include "session/Pop3Session.h"
#include "session/TcpTransport.h"
#include "settings/CommandLine.h"
#include "ui/MainWindow.h"
#include "util/DesktopShell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Forwards everything to the window and times the log appends.
class TimingView : public SessionView
{
public:
    explicit TimingView(MainWindow& window)
        : window_(window)
    {
    }
    void AppendLogText(const QString& text, LogColour colour) override
    {
        QElapsedTimer timer;
        timer.start();
        window_.AppendLogText(text, colour);
        appendNanoseconds.push_back(timer.nsecsElapsed());
    }
    void ShowStatusText(const QString& text) override
    {
        window_.ShowStatusText(text);
        if (text == QStringLiteral(" Konto komplett eingelesen"))
            QCoreApplication::exit(0);
    }
    void SetWindowCaption(const QString& caption) override { window_.SetWindowCaption(caption); }
    void SetListCaption(const QString& caption) override { window_.SetListCaption(caption); }
    void SetLoginButtonEnabled(bool enabled) override { window_.SetLoginButtonEnabled(enabled); }
    void SetDeleteButtonEnabled(bool enabled) override { window_.SetDeleteButtonEnabled(enabled); }
    void ShowWaitProgress(int seconds) override { window_.ShowWaitProgress(seconds); }
    MessageAnswer ShowMessage(const MessageRequest& request) override
    {
        std::fprintf(stderr, "message box: %s\n", qPrintable(request.text));
        QCoreApplication::exit(1);
        return MessageAnswer::Ok;
    }

    std::vector<qint64> appendNanoseconds;

private:
    MainWindow& window_;
};

long PeakResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression pattern(QStringLiteral("VmHWM:\\s+(\\d+)"));
    const auto match = pattern.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

double SumMilliseconds(std::vector<qint64>::const_iterator from, std::vector<qint64>::const_iterator to)
{
    qint64 sum = 0;
    for (auto it = from; it != to; ++it)
        sum += *it;
    return sum / 1e6;
}

int EngineRun(int argc, char** argv)
{
    QApplication application(argc, argv);
    MessageTable table;
    TcpTransport transport;
    DesktopShell shell({}, ProgramFolder());
    MainWindow window(table, shell);
    TimingView view(window);
    Pop3Session session(table, transport, view);
    window.AttachSession(&session, nullptr);
    window.show();
    // The first paint loads fonts and styles once per program start; it is
    // not part of the listing, so it happens before the clock starts.
    window.grab();
    QCoreApplication::processEvents();

    // The event loop's worst lateness, seen by a 10 ms timer.
    QElapsedTimer sinceTick;
    qint64 worstStallMs = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        worstStallMs = std::max(worstStallMs, sinceTick.elapsed() - 10);
        sinceTick.restart();
    });

    const QStringList arguments = QApplication::arguments();
    const QString account = arguments.mid(2).join(QLatin1Char(' '));
    QElapsedTimer wall;
    QTimer::singleShot(0, [&] {
        wall.start();
        sinceTick.start();
        probe.start();
        RunFromCommandLine(account, session, [](const QString& reason) {
            std::fprintf(stderr, "parameter error: %s\n", qPrintable(reason));
            QCoreApplication::exit(1);
        });
    });
    const int result = application.exec();
    const qint64 wallMs = wall.elapsed();
    probe.stop();
    if (result != 0)
        return result;

    const auto& appends = view.appendNanoseconds;
    const size_t window1000 = std::min<size_t>(1000, appends.size() / 2);
    std::printf("RESULT rows=%d wall_ms=%lld rss_kb=%ld stall_ms=%lld first1000_ms=%.3f last1000_ms=%.3f\n",
                table.NumberOfRows(), wallMs, PeakResidentKilobytes(), worstStallMs,
                SumMilliseconds(appends.begin(), appends.begin() + window1000),
                SumMilliseconds(appends.end() - window1000, appends.end()));
    return 0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

int Orchestrate(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QList<int> sizes = {1000, 10000};
    int repeats = 3;
    const QStringList arguments = QCoreApplication::arguments();
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString& size : arguments.at(i + 1).split(QLatin1Char(',')))
                sizes.append(size.toInt());
        } else if (arguments.at(i) == QLatin1String("--repeats")) {
            repeats = arguments.at(i + 1).toInt();
        }
    }

    for (const int count : sizes) {
        DovecotFixture dovecot;
        if (!dovecot.Start(GenerateMessages(count, 40))) {
            std::fprintf(stderr, "dovecot: %s\n", qPrintable(dovecot.ErrorText()));
            return 1;
        }
        const std::string user = dovecot.User().toStdString();
        const std::string password = dovecot.Password().toStdString();
        RunMinimalClient(dovecot.Port(), user, password); // Dovecot builds its index on first access

        std::vector<double> clientMs, engineMs, appendRatios;
        long peakKb = 0;
        long long worstStall = 0;
        for (int run = 0; run < repeats; ++run) {
            QElapsedTimer timer;
            timer.start();
            const int listed = RunMinimalClient(dovecot.Port(), user, password);
            clientMs.push_back(timer.elapsed());
            if (listed != count) {
                std::fprintf(stderr, "minimal client listed %d of %d\n", listed, count);
                return 1;
            }

            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--engine-run"),
                         QStringLiteral("127.0.0.1:%1").arg(dovecot.Port()), dovecot.User(), dovecot.Password()});
            child.waitForFinished(-1);
            const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
            const QRegularExpression pattern(QStringLiteral(
                "rows=(\\d+) wall_ms=(\\d+) rss_kb=(\\d+) stall_ms=(-?\\d+) first1000_ms=([\\d.]+) last1000_ms=([\\d.]+)"));
            const auto match = pattern.match(output);
            if (!match.hasMatch() || match.captured(1).toInt() != count) {
                std::fprintf(stderr, "program run failed: %s\n", qPrintable(output));
                return 1;
            }
            engineMs.push_back(match.captured(2).toDouble());
            peakKb = std::max(peakKb, match.captured(3).toLong());
            worstStall = std::max(worstStall, match.captured(4).toLongLong());
            appendRatios.push_back(match.captured(6).toDouble() / std::max(1e-9, match.captured(5).toDouble()));
            std::printf("  N=%d run %d: client %.0f ms, Mailvane %.0f ms, %.1f MB, stall %s ms, appends %s / %s ms\n",
                        count, run + 1, clientMs.back(), engineMs.back(), match.captured(3).toDouble() / 1024,
                        qPrintable(match.captured(4)), qPrintable(match.captured(5)), qPrintable(match.captured(6)));
            std::fflush(stdout);
        }
        const double client = Median(clientMs);
        const double engine = Median(engineMs);
        std::printf("N=%d: minimal client %.0f ms, Mailvane %.0f ms, ratio %.3f, peak RSS %.1f MB, "
                    "worst stall %lld ms, last/first 1000 appends %.2f\n",
                    count, client, engine, engine / client, peakKb / 1024.0, worstStall, Median(appendRatios));
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--engine-run")
        return EngineRun(argc, argv);
    return Orchestrate(argc, argv);
}
