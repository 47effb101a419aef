// Listing speed and memory: the real engine and main window (offscreen),
// started through the command line, against plain clients (lock-step, and one
// that keeps the whole mailbox in flight), all reading the same Dovecot
// mailbox, alternating.
//
//   mailvane-bench [--sizes 1000,10000] [--repeats 3] [--without-lock-step] [--compare-with OTHER]
//
// With --compare-with, each run of the program is followed by one of another
// build of this benchmark (say, of the sources before a change), against the
// same server, so that both meet the same load.
//
// With a round trip, through a delay proxy on loopback: listing through the
// proxy against listing without it, and deleting every message and reading
// the then empty mailbox anew.
//
//   mailvane-bench --rtt 50 [--sizes 2000] [--repeats 3]
//
// Over TLS from the first byte against the same listing in the clear (two
// Dovecot servers with the same mailbox, one of them with a certificate of a
// test CA that the program is told to trust):
//
//   mailvane-bench --tls [--sizes 10000] [--repeats 3]
//
// A run of the program happens in a child process of its own (--engine-run),
// so that its peak resident memory is its own.
//
// The spam judgement: learning 10,000 messages in one step, and listing with
// every row judged (provider's verdict and learned score) against listing
// without, alternating, on the same Dovecot mailbox:
//
//   mailvane-bench --spam [--sizes 10000] [--repeats 3]
//
// A mailbox of 1,000 messages, three with a header field folded over 1 MB,
// listed without and with judging:
//
//   mailvane-bench --long-fields [--repeats 3]
//
// Without a server: the rows of 10,000 TOP replies built with and without
// judging, to see what judging costs per row:
//
//   mailvane-bench --judging [--repeats 5]
//
// Marking by rule on a table of 10,000 rows (by sender, by domain, by a
// condition, and the block list after a listing), without a server:
//
//   mailvane-bench --marking [--repeats 5]
//   mailvane-bench --accounts [--sizes 10000] [--repeats 3] [--rtt 50]
#include "DelayProxy.h"
#include "DovecotFixture.h"
#include "MemoryServerTrust.h"
#include "MinimalClient.h"
#include "TlsClient.h"
#include "TestCertificates.h"
#include "messages/MarkingRules.h"
#include "messages/MessageTable.h"
#include "messages/RowBuilder.h"
#include "spam/SpamJudge.h"
#include "spam/SpamTokens.h"
#include "run/AccountSessions.h"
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
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <string>
#include <cstdio>
#include <thread>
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
        // Only the window's append is inside the timed call.
        Timed(colour, [&] { window_.AppendLogText(0, text, colour); });
    }
    void AppendLogUtf8(const QByteArray& text, LogColour colour) override
    {
        Timed(colour, [&] { window_.AppendLogUtf8(0, text, colour); });
    }
    // Received text only: with commands in flight the start of the log is
    // mostly short command lines, the end mostly TOP replies, and only like
    // with like tells whether appending grows dearer.
    template <typename Append>
    void Timed(LogColour colour, Append append)
    {
        QElapsedTimer timer;
        timer.start();
        append();
        // Appends in other colours are still passed on and timed, but their times are not kept.
        if (colour == LogColour::Blue)
            appendNanoseconds.push_back(timer.nsecsElapsed());
    }
    void ShowStatusText(const QString& text) override
    {
        window_.ShowStatusText(text);
        // The end of a listing is recognised only by this exact status text; onListed stays empty
        // until EngineRun sets it.
        if (text == QStringLiteral(" Konto komplett eingelesen") && onListed)
            onListed();
    }
    void SetWindowCaption(const QString& caption) override { window_.SetWindowCaption(caption); }
    void SetListCaption(const QString& caption) override { window_.SetListCaption(caption); }
    void SetLoginButtonEnabled(bool enabled) override
    {
        // The login button stands for both starting and listing all in the run state the window is
        // shown.
        state_.canStart = state_.canListAll = enabled;
        window_.ShowRunState(state_);
    }
    void SetDeleteButtonEnabled(bool enabled) override
    {
        state_.canDelete = enabled;
        window_.ShowRunState(state_);
    }
    void ShowWaitProgress(int seconds) override { window_.ShowWaitProgress(seconds); }
    MessageAnswer ShowMessage(const MessageRequest& request) override
    {
        // Any message box counts as a failed run: its text goes to stderr and the event loop ends
        // with 1, which EngineRun returns without printing a result line.
        std::fprintf(stderr, "message box: %s\n", qPrintable(request.text));
        QCoreApplication::exit(1);
        return MessageAnswer::Ok;
    }

    // Nanoseconds of each received-text append, in order of arrival.
    std::vector<qint64> appendNanoseconds;
    // Called when the listing-complete status text is shown; EngineRun sets it.
    std::function<void()> onListed;

protected:
    MainWindow& window_;
    // Kept here so each button change sends the whole state, with the other flags as they were
    // last set.
    RunState state_;
};

long PeakResidentKilobytes()
{
    // Reads VmHWM, the process's peak resident memory in kB, from Linux's /proc/self/status; gives
    // -1 when the file or the line is missing.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression pattern(QStringLiteral("VmHWM:\\s+(\\d+)"));
    const auto match = pattern.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

// The processor time this process has used so far, user and system.
double ProcessorMilliseconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Example: 1 s and 250,000 µs give 1000 + 250 = 1250 ms.
    const auto ms = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double SumMilliseconds(std::vector<qint64>::const_iterator from, std::vector<qint64>::const_iterator to)
{
    qint64 sum = 0;
    for (auto it = from; it != to; ++it)
        sum += *it;
    // Sums nanoseconds in 64 bits, then converts: 3,500,000 ns give 3.5 ms.
    return sum / 1e6;
}

// The run inside the child process: builds a table, window and session and lists the mailbox given
// on the command line. It then prints the one RESULT line that RunProgram parses. After
// --engine-run come server, user and password, then the options --delete-all, --spam-filter
// DATABASE and --tls CAFILE.
int EngineRun(int argc, char** argv)
{
    QApplication application(argc, argv);
    MessageTable table;
    TcpTransport transport;
    DesktopShell shell({}, ProgramFolder());
    MainWindow window(table, shell);
    TimingView view(window);
    Pop3Session session(table, transport, view);
    // The benchmark's Dovecot speaks plain POP3 on loopback; the user's
    // consent to that is given up front, as the demo mailbox does.
    MemoryServerTrust trust;
    session.SetServerTrust(&trust);
    window.show();
    // The first paint loads fonts and styles once per program start; it is
    // not part of the listing, so it happens before the clock starts.
    window.grab();
    QCoreApplication::processEvents();

    // The event loop's worst lateness, seen by a 10 ms timer.
    QElapsedTimer sinceTick;
    qint64 worstStallMs = 0;
    QTimer probe;
    // A precise timer keeps ticks near 10 ms, so the measured lateness shows the event loop's
    // delay rather than the timer's coarseness.
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // Each tick records how much later than 10 ms it came, and the largest lateness is kept.
        // Example: a tick arriving 58 ms after the last one gives 48 ms.
        worstStallMs = std::max(worstStallMs, sinceTick.elapsed() - 10);
        sinceTick.restart();
    });

    // Drops the program path and --engine-run. Options are removed below as they are read, so only
    // the session's own command line is left.
    QStringList arguments = QApplication::arguments().mid(2);
    const bool deleteAll = arguments.removeAll(QStringLiteral("--delete-all")) > 0;
    // With --spam-filter DATABASE: every row judged as it comes.
    std::unique_ptr<SpamFilter> filter;
    std::unique_ptr<SpamJudge> judge;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--spam-filter")); at >= 0) {
        filter = std::make_unique<SpamFilter>(arguments.value(at + 1));
        // The judge refers to the filter, so both are held in unique_ptrs that live for the whole
        // run.
        judge = std::make_unique<SpamJudge>(*filter);
        table.SetJudge(judge.get());
        // Removes the option and its value so they are not taken for server, user or password.
        arguments.remove(at, 2);
    }
    // With --tls CAFILE: TLS from the first byte, the test CA trusted as the
    // system's authorities are.
    QString caFile;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--tls")); at >= 0) {
        caFile = arguments.value(at + 1);
        arguments.remove(at, 2);
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        trusting.addCaCertificates(caFile);
        // This changes the process-wide default, so SSL sockets created later by the session start
        // from a configuration that includes the test CA.
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    if (const QString server = arguments.value(0); server.contains(QLatin1Char(':')))
        trust.AllowClearText(server.section(QLatin1Char(':'), 0, 0), quint16(server.section(QLatin1Char(':'), 1).toUInt()));
    QElapsedTimer wall;
    double processorAtStartMs = 0;
    double listedProcessorMs = 0;
    // With --delete-all: every row marked and deleted once listed, timed
    // until the mailbox is read anew.
    qint64 listedMs = -1;
    QElapsedTimer deletion;
    view.onListed = [&] {
        // Pending judgements are finished before the time is taken, so they count toward the
        // listing.
        if (judge)
            judge->JudgePending(); // as the window does at the listing's end
        // Exits at the first end of a listing without --delete-all, or at the second with it;
        // listedMs keeps the first listing's time in both cases.
        if (!deleteAll || listedMs >= 0) {
            if (listedMs < 0) {
                listedMs = wall.elapsed();
                listedProcessorMs = ProcessorMilliseconds() - processorAtStartMs;
            }
            QCoreApplication::exit(0);
            return;
        }
        listedMs = wall.elapsed();
        listedProcessorMs = ProcessorMilliseconds() - processorAtStartMs;
        for (int position = 1; position <= table.NumberOfRows(); ++position)
            table.SetMarked(position, true);
        deletion.start();
        // Deferred to the next turn of the event loop, so the deletion does not start inside the
        // status update that reported the listing.
        QTimer::singleShot(0, [&] { session.DeleteMarkedMessages(); });
    };
    // The clock and the stall probe start only once the event loop runs, so the setup above stays
    // outside the times.
    QTimer::singleShot(0, [&] {
        wall.start();
        processorAtStartMs = ProcessorMilliseconds();
        sinceTick.start();
        probe.start();
        // With --tls the account is filled in directly, with implicit TLS on the given port,
        // instead of going through the command line.
        if (!caFile.isEmpty()) {
            // The command line always starts with "Automatisch".
            SessionAccount& account = session.Account();
            account.ServerName = arguments.value(0).section(QLatin1Char(':'), 0, 0);
            account.ServerPort = arguments.value(0).section(QLatin1Char(':'), 1).toInt();
            account.MailboxName = arguments.value(1);
            account.MailboxPassword = arguments.value(2);
            account.Security = ConnectionSecurity::Implicit;
            session.StartSession();
            return;
        }
        // A parameter error ends the run with exit code 1 and no result line.
        RunFromCommandLine(arguments, session, [](const QString& reason) {
            std::fprintf(stderr, "parameter error: %s\n", qPrintable(reason));
            QCoreApplication::exit(1);
        });
    });
    const int result = application.exec();
    // With --delete-all: the time from starting the deletion to the exit after the mailbox was
    // read anew.
    const qint64 deleteMs = deleteAll ? deletion.elapsed() : 0;
    probe.stop();
    if (result != 0)
        return result;

    // Counts rows that carry a learned score; MeasureSpamJudgement requires every row to be
    // scored.
    int scored = 0;
    for (int position = 1; position <= table.NumberOfRows(); ++position)
        scored += table.Judgement(position).spamScore.has_value() ? 1 : 0;
    const auto& appends = view.appendNanoseconds;
    // The two windows never overlap: with fewer than 2000 appends each window takes half. Example:
    // 1500 appends give windows of 750.
    const size_t window1000 = std::min<size_t>(1000, appends.size() / 2);
    std::printf("RESULT rows=%d wall_ms=%lld cpu_ms=%.0f delete_ms=%lld rss_kb=%ld stall_ms=%lld first1000_ms=%.3f "
                "last1000_ms=%.3f scored=%d\n",
                deleteAll ? 0 : table.NumberOfRows(), listedMs, listedProcessorMs, deleteMs, PeakResidentKilobytes(),
                worstStallMs,
                SumMilliseconds(appends.begin(), appends.begin() + window1000),
                SumMilliseconds(appends.end() - window1000, appends.end()), scored);
    return 0;
}

// As TimingView, and ends the program once every account is listed.
class AccountsView : public TimingView
{
public:
    using TimingView::TimingView;
    // Forwards to the window first, then calls onAllListed, which AccountsRun sets to stop the
    // clock and end the event loop.
    void ListingComplete() override
    {
        window_.ListingComplete();
        if (onAllListed)
            onAllListed();
    }

    std::function<void()> onAllListed;
};

// "--accounts-run host:port user password ...": the accounts listed
// together, one connection each, as "Alle Konten prüfen" does.
int AccountsRun(int argc, char** argv)
{
    QApplication application(argc, argv);
    MessageTable table;
    DesktopShell shell({}, ProgramFolder());
    MainWindow window(table, shell);
    AccountsView view(window);
    MemoryServerTrust trust;
    // A factory, so each account gets a TCP transport of its own.
    AccountSessions accounts(table, view, [] { return std::make_unique<TcpTransport>(); });
    accounts.SetServerTrust(&trust);
    window.show();
    window.grab();
    QCoreApplication::processEvents();

    const QStringList arguments = QApplication::arguments().mid(2);
    std::vector<AccountSessions::Account> list;
    // Arguments come in threes: host:port, user, password; an incomplete group at the end is
    // ignored. Each account gets clear-text consent for its own host and port, and a numbered
    // name.
    for (int i = 0; i + 2 < arguments.size(); i += 3) {
        SessionAccount logon;
        logon.ServerName = arguments.at(i).section(QLatin1Char(':'), 0, 0);
        logon.ServerPort = arguments.at(i).section(QLatin1Char(':'), 1).toInt();
        logon.MailboxName = arguments.at(i + 1);
        logon.MailboxPassword = arguments.at(i + 2);
        trust.AllowClearText(logon.ServerName, quint16(logon.ServerPort));
        list.push_back({QStringLiteral("Konto %1").arg(i / 3 + 1), logon});
    }
    QElapsedTimer wall;
    double processorAtStartMs = 0;
    qint64 listedMs = -1;
    double listedProcessorMs = 0;
    view.onAllListed = [&] {
        listedMs = wall.elapsed();
        listedProcessorMs = ProcessorMilliseconds() - processorAtStartMs;
        QCoreApplication::exit(0);
    };
    QTimer::singleShot(0, [&] {
        wall.start();
        processorAtStartMs = ProcessorMilliseconds();
        accounts.ListAll(list);
    });
    const int result = application.exec();
    if (result != 0)
        return result;
    // Prints the same fields as EngineRun, with those not measured here as 0, so the line keeps
    // one shape.
    std::printf("RESULT rows=%d wall_ms=%lld cpu_ms=%.0f delete_ms=0 rss_kb=%ld stall_ms=0 first1000_ms=0 "
                "last1000_ms=0 scored=0\n",
                table.NumberOfRows(), listedMs, listedProcessorMs, PeakResidentKilobytes());
    return 0;
}

// Upper median of a sorted copy: [1, 2, 3, 9] gives 3; empty input gives 0.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// "median (min to max)"
std::string Spread(const std::vector<double>& values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[96];
    // Example: 120, 100 and 140 give "120 ms (100 to 140)".
    std::snprintf(text, sizeof text, "%.0f ms (%.0f to %.0f)", Median(values), *low, *high);
    return text;
}

// The fields of one RESULT line. rows stays -1 when no line was found, which every caller's row
// check rejects.
struct ProgramRun {
    int rows = -1;
    double listMs = 0;
    double processorMs = 0; // the program's own, during the listing
    double deleteMs = 0;
    long rssKb = 0;
    long long stallMs = 0;
    double first1000Ms = 0;
    double last1000Ms = 0;
    int scored = 0;
    // A copy of processorMs, under the name that the spam and long-field measures print.
    double cpuMs = 0;
};

// One run of the program in a child process of its own, so that its peak
// resident memory is its own.
// `program` is this benchmark's own file unless another build of it is
// compared (its result line may lack the processor time).
ProgramRun RunProgram(quint16 port, const DovecotFixture& dovecot, bool deleteAll, const QString& caFile = {},
                      const QString& spamFilter = {}, QString program = {})
{
    // By default this same executable, started with --engine-run.
    if (program.isEmpty())
        program = QCoreApplication::applicationFilePath();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child draws its window offscreen, so no display is needed while painting still happens.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    // The child's stderr goes straight to this process's stderr, so its failure messages appear as
    // they happen; only stdout is parsed.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments = {QStringLiteral("--engine-run"), QStringLiteral("127.0.0.1:%1").arg(port), dovecot.User(),
                             dovecot.Password()};
    if (deleteAll)
        arguments.append(QStringLiteral("--delete-all"));
    if (!caFile.isEmpty())
        arguments << QStringLiteral("--tls") << caFile;
    if (!spamFilter.isEmpty())
        arguments << QStringLiteral("--spam-filter") << spamFilter;
    child.start(program, arguments);
    // -1 waits with no time limit.
    child.waitForFinished(-1);
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    // The cpu_ms group is optional, so a build whose line lacks it still matches and leaves
    // processorMs at 0.
    const QRegularExpression pattern(QStringLiteral("rows=(\\d+) wall_ms=(\\d+)(?: cpu_ms=(\\d+))? delete_ms=(\\d+) rss_kb=(\\d+) "
                                                    "stall_ms=(-?\\d+) first1000_ms=([\\d.]+) last1000_ms=([\\d.]+)"));
    const auto match = pattern.match(output);
    ProgramRun run;
    // Prints the exit code, whether the child crashed and whatever it printed; the returned run
    // keeps rows at -1.
    if (!match.hasMatch()) {
        std::fprintf(stderr, "program run failed (exit code %d%s): %s\n", child.exitCode(),
                     child.exitStatus() == QProcess::CrashExit ? ", crashed" : "", qPrintable(output));
        return run;
    }
    run.rows = match.captured(1).toInt();
    run.listMs = match.captured(2).toDouble();
    run.processorMs = match.captured(3).toDouble();
    run.deleteMs = match.captured(4).toDouble();
    run.rssKb = match.captured(5).toLong();
    run.stallMs = match.captured(6).toLongLong();
    run.first1000Ms = match.captured(7).toDouble();
    run.last1000Ms = match.captured(8).toDouble();
    // scored is matched on its own, so a line without it gives 0.
    const auto scored = QRegularExpression(QStringLiteral("scored=(\\d+)")).match(output);
    run.scored = scored.hasMatch() ? scored.captured(1).toInt() : 0;
    run.cpuMs = run.processorMs;
    return run;
}

// What TOP n 25 gives for a generated message: status line, header, the
// first 25 body lines, CR LF line ends.
QString TopReplyOf(const GeneratedMessage& message)
{
    const QList<QByteArray> lines = message.raw.split('\n');
    QStringList reply {QStringLiteral("+OK")};
    int bodyLines = -1; // counting starts after the empty line
    for (const QByteArray& line : lines) {
        // The check comes before each line is added, so exactly 25 body lines are kept. Example: 8
        // header lines, the empty line and 30 body lines give 8 + 1 + 25 lines after +OK.
        if (bodyLines >= 25)
            break;
        reply << QString::fromUtf8(line);
        if (bodyLines >= 0 || line.isEmpty())
            ++bodyLines;
    }
    // The dot line and an empty string make the join end in CR LF, dot, CR LF, as a server's reply
    // does.
    reply << QStringLiteral(".") << QString();
    return reply.join(QStringLiteral("\r\n"));
}

// Learning a whole mailbox in one step, then listing it with and without
// judging every row, alternating.
int MeasureSpamJudgement(const QList<int>& sizes, int repeats)
{
    for (const int count : sizes) {
        const auto messages = GenerateMessages(count, 40);
        QTemporaryDir folder;
        const QString database = folder.filePath(QStringLiteral("spamfilter.sqlite"));
        {
            HeaderTextDecoder decoder;
            QElapsedTimer timer;
            timer.start();
            QList<MessageToLearn> spam;
            QList<MessageToLearn> wanted;
            for (const GeneratedMessage& message : messages) {
                const QString reply = TopReplyOf(message);
                (message.sequence % 2 ? spam : wanted).append({LearningKey(reply), MessageTokens(reply, decoder)});
            }
            // The time to build the tokens of all messages, before any database work.
            const double tokensMs = timer.nsecsElapsed() / 1e6;
            SpamFilter filter(database);
            timer.restart();
            const bool learnedSpam = filter.Learn(spam, true);
            const double spamMs = timer.nsecsElapsed() / 1e6;
            timer.restart();
            const bool learnedWanted = filter.Learn(wanted, false);
            const double wantedMs = timer.nsecsElapsed() / 1e6;
            if (!learnedSpam || !learnedWanted) {
                std::fprintf(stderr, "learning failed\n");
                return 1;
            }
            // Once more, all as spam: the wanted half is corrected, the spam
            // half counts once and is passed over.
            timer.restart();
            QList<MessageToLearn> all = spam + wanted;
            filter.Learn(all, true);
            const double correctMs = timer.nsecsElapsed() / 1e6;
            // Undoes the correcting step before the database is used for listing.
            filter.UndoLastStep();
            std::printf("N=%d learning: tokens %.0f ms; %lld as spam in one step %.0f ms, %lld as wanted %.0f ms; "
                        "all %lld again as spam (half corrected) %.0f ms\n",
                        count, tokensMs, static_cast<long long>(spam.size()), spamMs,
                        static_cast<long long>(wanted.size()), wantedMs, static_cast<long long>(all.size()), correctMs);
            std::fflush(stdout);
        }
        DovecotFixture dovecot;
        if (!dovecot.Start(messages)) {
            std::fprintf(stderr, "dovecot: %s\n", qPrintable(dovecot.ErrorText()));
            return 1;
        }
        // An untimed first listing, so the server's first-access work falls outside every measured
        // run.
        RunMinimalClient(dovecot.Port(), dovecot.User().toStdString(), dovecot.Password().toStdString());
        std::vector<double> plainMs, judgedMs, ratios, plainCpuMs, judgedCpuMs, cpuRatios;
        for (int run = 0; run < repeats; ++run) {
            const ProgramRun plain = RunProgram(dovecot.Port(), dovecot, false);
            const ProgramRun judged = RunProgram(dovecot.Port(), dovecot, false, {}, database);
            // Every row must be scored in the judged run, or the measure stops with 1.
            if (plain.rows != count || judged.rows != count || judged.scored != count) {
                std::fprintf(stderr, "run failed: %d rows, %d rows with %d scored\n", plain.rows, judged.rows,
                             judged.scored);
                return 1;
            }
            plainMs.push_back(plain.listMs);
            judgedMs.push_back(judged.listMs);
            // The divisor is at least 1 ms, so a run measured as 0 ms cannot divide by zero.
            ratios.push_back(judged.listMs / std::max(1.0, plain.listMs));
            plainCpuMs.push_back(plain.cpuMs);
            judgedCpuMs.push_back(judged.cpuMs);
            cpuRatios.push_back(judged.cpuMs / std::max(1.0, plain.cpuMs));
            std::printf("  N=%d run %d: without judging %.0f ms (CPU %.0f ms), every row judged %.0f ms (CPU %.0f ms)\n",
                        count, run + 1, plain.listMs, plain.cpuMs, judged.listMs, judged.cpuMs);
            std::fflush(stdout);
        }
        // Sorted so that front and back are the lowest and highest ratios; Median sorts its own
        // copy.
        std::sort(ratios.begin(), ratios.end());
        std::sort(cpuRatios.begin(), cpuRatios.end());
        std::printf("N=%d: without judging %s, every row judged %s, ratio %.2f (%.2f to %.2f); the program's CPU "
                    "time %s and %s, ratio %.2f (%.2f to %.2f)\n",
                    count, Spread(plainMs).c_str(), Spread(judgedMs).c_str(), Median(ratios), ratios.front(),
                    ratios.back(), Spread(plainCpuMs).c_str(), Spread(judgedCpuMs).c_str(), Median(cpuRatios),
                    cpuRatios.front(), cpuRatios.back());
        std::fflush(stdout);
    }
    return 0;
}

// A mailbox of 1,000 messages, three of them with a header field folded
// over 1 MB (Received with comments, Subject with encoded words, an X-
// field), listed without and with every row judged.
int MeasureLongFields(int repeats)
{
    constexpr int Count = 1000;
    QList<GeneratedMessage> messages = GenerateMessages(Count, 40);
    const auto folded = [](const QByteArray& name, const QByteArray& line) {
        QByteArray field = name + ": " + line;
        // Adds folded continuation lines, each starting with LF and a tab, until the field reaches
        // 1 MiB.
        while (field.size() < 1024 * 1024)
            field += "\n\t" + line;
        return field + "\n";
    };
    // Prepending puts each long field at the top of the header of the messages at indices 10, 500
    // and 900.
    messages[10].raw.prepend(folded("Received", "from relay.example (relay [192.0.2.1] (via (hop))) by mx.example"));
    messages[500].raw.prepend(folded("Subject", "=?UTF-8?Q?Gr=C3=BC=C3=9Fe?= aus einem langen Betreff"));
    messages[900].raw.prepend(folded("X-Long", "eins zwei drei vier fünf sechs sieben acht neun zehn"));
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("spamfilter.sqlite"));
    {
        HeaderTextDecoder decoder;
        QList<MessageToLearn> spam;
        QList<MessageToLearn> wanted;
        for (const GeneratedMessage& message : messages) {
            const QString reply = TopReplyOf(message);
            (message.sequence % 2 ? spam : wanted).append({LearningKey(reply), MessageTokens(reply, decoder)});
        }
        SpamFilter filter(database);
        QElapsedTimer timer;
        timer.start();
        // Half learned as spam and half as wanted, so the judged run has scores to compute; the
        // results are not checked here.
        filter.Learn(spam, true);
        filter.Learn(wanted, false);
        std::printf("Long fields: %d messages learned in %.0f ms\n", Count, timer.nsecsElapsed() / 1e6);
    }
    DovecotFixture dovecot;
    if (!dovecot.Start(messages)) {
        std::fprintf(stderr, "dovecot: %s\n", qPrintable(dovecot.ErrorText()));
        return 1;
    }
    for (int run = 0; run < repeats; ++run) {
        const ProgramRun plain = RunProgram(dovecot.Port(), dovecot, false);
        const ProgramRun judged = RunProgram(dovecot.Port(), dovecot, false, {}, database);
        // The judged run's scored count is printed but, unlike in the spam measure, not required
        // to cover every row.
        if (plain.rows != Count || judged.rows != Count) {
            std::fprintf(stderr, "run failed: %d and %d rows\n", plain.rows, judged.rows);
            return 1;
        }
        std::printf("  run %d: %d messages, 3 with a 1 MB field: without judging %.0f ms (CPU %.0f ms), every row "
                    "judged %.0f ms (CPU %.0f ms, %d scored)\n",
                    run + 1, Count, plain.listMs, plain.cpuMs, judged.listMs, judged.cpuMs, judged.scored);
        std::fflush(stdout);
    }
    return 0;
}

// Listing on loopback against listing through the delay proxy, then deleting
// everything through the proxy and reading the empty mailbox anew.
int MeasureLatency(const QList<int>& sizes, int repeats, int roundTripMs)
{
    for (const int count : sizes) {
        const auto messages = GenerateMessages(count, 40);
        std::vector<double> loopbackMs, distantMs, deleteMs;
        for (int run = 0; run < repeats; ++run) {
            // A fresh server for each run, because the run through the proxy deletes every
            // message.
            DovecotFixture dovecot;
            if (!dovecot.Start(messages)) {
                std::fprintf(stderr, "dovecot: %s\n", qPrintable(dovecot.ErrorText()));
                return 1;
            }
            // Untimed, so the server's first-access work falls outside both listings.
            RunMinimalClient(dovecot.Port(), dovecot.User().toStdString(), dovecot.Password().toStdString());
            const ProgramRun near = RunProgram(dovecot.Port(), dovecot, false);
            // Half the round trip, since the proxy delays both directions.
            DelayProxy proxy(dovecot.Port(), roundTripMs / 2);
            // Lists through the proxy, deletes everything and reads the mailbox anew; its rows are
            // reported as 0.
            const ProgramRun far = RunProgram(proxy.Port(), dovecot, true);
            // Success needs the full listing on loopback, 0 rows reported after deleting, and no
            // message left on the server.
            if (near.rows != count || far.rows != 0 || !dovecot.RemainingSequences().isEmpty()) {
                std::fprintf(stderr, "run failed: %d rows on loopback, %d after deleting, %lld left\n", near.rows,
                             far.rows, static_cast<long long>(dovecot.RemainingSequences().size()));
                return 1;
            }
            loopbackMs.push_back(near.listMs);
            distantMs.push_back(far.listMs);
            deleteMs.push_back(far.deleteMs);
            std::printf("  N=%d run %d: loopback %.0f ms, %d ms round trip %.0f ms, deleting all and reading anew "
                        "%.0f ms\n",
                        count, run + 1, near.listMs, roundTripMs, far.listMs, far.deleteMs);
            std::fflush(stdout);
        }
        std::vector<double> extra;
        for (size_t i = 0; i < distantMs.size(); ++i)
            extra.push_back(distantMs[i] - loopbackMs[i]);
        std::printf("N=%d, %d ms round trip: listing %s, on loopback %s, extra %s; deleting all and reading anew %s\n",
                    count, roundTripMs, Spread(distantMs).c_str(), Spread(loopbackMs).c_str(), Spread(extra).c_str(),
                    Spread(deleteMs).c_str());
        std::fflush(stdout);
    }
    return 0;
}

// The same mailbox listed in the clear and over TLS, alternating; both
// servers are the same Dovecot, one with a certificate.
int MeasureTls(const QList<int>& sizes, int repeats)
{
    TestCertificates certificates;
    if (!certificates.Create()) {
        std::fprintf(stderr, "certificates: %s\n", qPrintable(certificates.ErrorText()));
        return 1;
    }
    for (const int count : sizes) {
        const auto messages = GenerateMessages(count, 40);
        DovecotFixture clear;
        DovecotFixture encrypting;
        // Only this fixture is given the certificate and key; its TlsPort is used for every TLS
        // run.
        encrypting.UseTls(certificates.SignedFile(), certificates.SignedKey());
        for (DovecotFixture* dovecot : {&clear, &encrypting}) {
            if (!dovecot->Start(messages)) {
                std::fprintf(stderr, "dovecot: %s\n", qPrintable(dovecot->ErrorText()));
                return 1;
            }
        }
        // Dovecot builds its index on first access.
        RunMinimalClient(clear.Port(), clear.User().toStdString(), clear.Password().toStdString());
        RunMinimalClient(encrypting.Port(), encrypting.User().toStdString(), encrypting.Password().toStdString());
        std::vector<double> clearMs, tlsMs, ratios, clientRatios;
        long clearKb = 0;
        long tlsKb = 0;
        for (int run = 0; run < repeats; ++run) {
            // What TLS costs apart from the client's own work: the pipelined
            // yardstick in the clear and over TLS.
            QElapsedTimer timer;
            timer.start();
            const int listedClear = RunPipelinedClient(clear.Port(), clear.User().toStdString(),
                                                       clear.Password().toStdString());
            // restart returns the time since start and starts the clock again for the TLS client.
            const double clientClearMs = timer.restart();
            const int listedTls = RunPipelinedTlsClient(encrypting.TlsPort(), encrypting.User(), encrypting.Password());
            const double clientTlsMs = timer.elapsed();
            if (listedClear != count || listedTls != count) {
                std::fprintf(stderr, "pipelined clients listed %d and %d of %d\n", listedClear, listedTls, count);
                return 1;
            }
            clientRatios.push_back(clientTlsMs / std::max(1.0, clientClearMs));
            const ProgramRun plain = RunProgram(clear.Port(), clear, false);
            // Only the TLS run gets the CA file; the clear run lists the fixture that has no
            // certificate.
            const ProgramRun tls = RunProgram(encrypting.TlsPort(), encrypting, false, certificates.CaFile());
            if (plain.rows != count || tls.rows != count) {
                std::fprintf(stderr, "run failed: %d rows in the clear, %d over TLS\n", plain.rows, tls.rows);
                return 1;
            }
            clearMs.push_back(plain.listMs);
            tlsMs.push_back(tls.listMs);
            ratios.push_back(tls.listMs / std::max(1.0, plain.listMs));
            // Peak memory is the largest over all runs, not a median.
            clearKb = std::max(clearKb, plain.rssKb);
            tlsKb = std::max(tlsKb, tls.rssKb);
            std::printf("  N=%d run %d: in the clear %.0f ms (processor %.0f ms), over TLS %.0f ms (processor %.0f "
                        "ms); pipelined client %.0f ms in the clear, %.0f ms over TLS\n",
                        count, run + 1, plain.listMs, plain.processorMs, tls.listMs, tls.processorMs, clientClearMs,
                        clientTlsMs);
            std::fflush(stdout);
        }
        std::sort(ratios.begin(), ratios.end());
        std::sort(clientRatios.begin(), clientRatios.end());
        std::printf("N=%d: in the clear %s, over TLS %s, ratio %.2f (%.2f to %.2f), peak RSS %.1f MB and %.1f MB; "
                    "the pipelined client's ratio over TLS to the clear %.2f (%.2f to %.2f)\n",
                    count, Spread(clearMs).c_str(), Spread(tlsMs).c_str(), Median(ratios), ratios.front(),
                    ratios.back(), clearKb / 1024.0, tlsKb / 1024.0, Median(clientRatios), clientRatios.front(),
                    clientRatios.back());
        std::fflush(stdout);
    }
    return 0;
}

// Three accounts, each on a Dovecot of its own behind a delay proxy: each
// listed alone, then all listed together ("Alle Konten prüfen").
int MeasureAccounts(int count, int repeats, int roundTripMs)
{
    constexpr int Accounts = 3;
    const auto messages = GenerateMessages(count, 40);
    std::vector<std::unique_ptr<DovecotFixture>> servers;
    std::vector<std::unique_ptr<DelayProxy>> proxies;
    for (int i = 0; i < Accounts; ++i) {
        servers.push_back(std::make_unique<DovecotFixture>());
        if (!servers.back()->Start(messages)) {
            std::fprintf(stderr, "dovecot: %s\n", qPrintable(servers.back()->ErrorText()));
            return 1;
        }
        // Warms up each server directly, not through its proxy.
        RunMinimalClient(servers.back()->Port(), servers.back()->User().toStdString(),
                         servers.back()->Password().toStdString());
        // Each server gets its own proxy, delaying half the round trip in each direction.
        proxies.push_back(std::make_unique<DelayProxy>(servers.back()->Port(), roundTripMs / 2));
    }
    std::vector<double> slowestMs, togetherMs, ratios, clientRatios;
    long peakKb = 0;
    for (int run = 0; run < repeats; ++run) {
        // The yardstick: the pipelined plain client, each account alone, then
        // all three at once on threads of their own. What that costs comes
        // from the servers and the two cores they share, not from Mailvane.
        double clientSlowest = 0;
        QElapsedTimer clock;
        for (int i = 0; i < Accounts; ++i) {
            clock.start();
            RunPipelinedClient(proxies[i]->Port(), servers[i]->User().toStdString(), servers[i]->Password().toStdString());
            clientSlowest = std::max(clientSlowest, double(clock.elapsed()));
        }
        clock.start();
        std::vector<std::thread> clients;
        // Threads reach proxies and servers by reference; these outlive the threads, which are
        // joined before the next step.
        for (int i = 0; i < Accounts; ++i)
            clients.emplace_back([&, i] {
                RunPipelinedClient(proxies[i]->Port(), servers[i]->User().toStdString(),
                                   servers[i]->Password().toStdString());
            });
        for (std::thread& client : clients)
            client.join();
        // Example: alone 800, 900 and 850 ms, together 1350 ms, giving 1350 / 900 = 1.5.
        clientRatios.push_back(clock.elapsed() / std::max(1.0, clientSlowest));
        double slowest = 0;
        for (int i = 0; i < Accounts; ++i) {
            // Each account alone through its own proxy, in one child each.
            const ProgramRun alone = RunProgram(proxies[i]->Port(), *servers[i], false);
            if (alone.rows != count) {
                std::fprintf(stderr, "account %d alone listed %d of %d\n", i + 1, alone.rows, count);
                return 1;
            }
            slowest = std::max(slowest, alone.listMs);
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // --accounts-run, then host:port, user and password per account: the triples that
        // AccountsRun reads.
        QStringList arguments {QStringLiteral("--accounts-run")};
        for (int i = 0; i < Accounts; ++i)
            arguments << QStringLiteral("127.0.0.1:%1").arg(proxies[i]->Port()) << servers[i]->User()
                      << servers[i]->Password();
        child.start(QCoreApplication::applicationFilePath(), arguments);
        // In a child of its own, so its peak memory is that of the three accounts together.
        child.waitForFinished(-1);
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        const auto match = QRegularExpression(QStringLiteral("rows=(\\d+) wall_ms=(\\d+) cpu_ms=(\\d+) delete_ms=0 rss_kb=(\\d+)"))
                               .match(output);
        // The together run counts only if its rows equal all accounts' messages summed, here 3
        // times count.
        if (!match.hasMatch() || match.captured(1).toInt() != Accounts * count) {
            std::fprintf(stderr, "accounts together failed: %s\n", qPrintable(output));
            return 1;
        }
        const double together = match.captured(2).toDouble();
        // Peak memory of the together run, the largest over all runs.
        peakKb = std::max(peakKb, match.captured(4).toLong());
        slowestMs.push_back(slowest);
        togetherMs.push_back(together);
        ratios.push_back(together / std::max(1.0, slowest));
        std::printf("  N=%d x %d, %d ms round trip, run %d: slowest account alone %.0f ms, all together %.0f ms "
                    "(processor %s ms), ratio %.2f; pipelined client together to alone %.2f\n",
                    count, Accounts, roundTripMs, run + 1, slowest, together, qPrintable(match.captured(3)),
                    ratios.back(), clientRatios.back());
        std::fflush(stdout);
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(clientRatios.begin(), clientRatios.end());
    std::printf("N=%d x %d accounts, %d ms round trip each: slowest alone %s, together %s, ratio %.2f (%.2f to %.2f), "
                "peak RSS together %.1f MB; the pipelined client together to alone %.2f (%.2f to %.2f)\n",
                count, Accounts, roundTripMs, Spread(slowestMs).c_str(), Spread(togetherMs).c_str(), Median(ratios),
                ratios.front(), ratios.back(), peakKb / 1024.0, Median(clientRatios), clientRatios.front(),
                clientRatios.back());
    std::fflush(stdout);
    return 0;
}

int Orchestrate(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QList<int> sizes = {1000, 10000};
    int repeats = 3;
    int roundTripMs = 0;
    const QStringList arguments = QCoreApplication::arguments();
    // Each option takes the next argument as its value, so an option in the last place is ignored;
    // unknown arguments are skipped.
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--sizes")) {
            sizes.clear();
            // A list such as 1000,10000 replaces the default; a piece that is not a number becomes
            // 0.
            for (const QString& size : arguments.at(i + 1).split(QLatin1Char(',')))
                sizes.append(size.toInt());
        } else if (arguments.at(i) == QLatin1String("--repeats")) {
            repeats = arguments.at(i + 1).toInt();
        } else if (arguments.at(i) == QLatin1String("--rtt")) {
            roundTripMs = arguments.at(i + 1).toInt();
        }
    }
    // Modes are checked in this order and the first one found wins; --accounts, --long-fields and
    // --spam return before --compare-with is read.
    if (arguments.contains(QStringLiteral("--accounts")))
        return MeasureAccounts(sizes.size() == 2 && sizes.first() == 1000 ? 10000 : sizes.first(), repeats,
                               roundTripMs > 0 ? roundTripMs : 50);
    if (arguments.contains(QStringLiteral("--long-fields")))
        return MeasureLongFields(repeats);
    if (arguments.contains(QStringLiteral("--spam")))
        return MeasureSpamJudgement(sizes.size() == 2 && sizes.first() == 1000 ? QList<int> {10000} : sizes, repeats);
    // The lock-step client takes longer than all else at 100,000 messages.
    const bool withLockStep = !arguments.contains(QStringLiteral("--without-lock-step"));
    // Without the option, indexOf gives -1 and value(0), the program path, is read; it is used
    // only when comparing is true.
    const QString other = arguments.value(arguments.indexOf(QStringLiteral("--compare-with")) + 1);
    const bool comparing = arguments.contains(QStringLiteral("--compare-with"));
    if (arguments.contains(QStringLiteral("--tls")))
        return MeasureTls(sizes.size() == 2 && sizes.first() == 1000 ? QList<int> {10000} : sizes, repeats);
    if (roundTripMs > 0)
        return MeasureLatency(sizes.size() == 2 && sizes.first() == 1000 ? QList<int> {2000} : sizes, repeats,
                              roundTripMs);

    for (const int count : sizes) {
        DovecotFixture dovecot;
        if (!dovecot.Start(GenerateMessages(count, 40))) {
            std::fprintf(stderr, "dovecot: %s\n", qPrintable(dovecot.ErrorText()));
            return 1;
        }
        const std::string user = dovecot.User().toStdString();
        const std::string password = dovecot.Password().toStdString();
        RunMinimalClient(dovecot.Port(), user, password); // Dovecot builds its index on first access

        std::vector<double> clientMs, pipelinedMs, engineMs, appendRatios, otherMs, otherRatios;
        long otherPeakKb = 0;
        long peakKb = 0;
        long long worstStall = 0;
        for (int run = 0; run < repeats; ++run) {
            QElapsedTimer timer;
            timer.start();
            // Without lock-step the count is assumed, so the check below tests only the pipelined
            // client and the lock-step time is near 0.
            const int listed = withLockStep ? RunMinimalClient(dovecot.Port(), user, password) : count;
            clientMs.push_back(timer.elapsed());
            timer.restart();
            const int listedPipelined = RunPipelinedClient(dovecot.Port(), user, password);
            pipelinedMs.push_back(timer.elapsed());
            if (listed != count || listedPipelined != count) {
                std::fprintf(stderr, "minimal clients listed %d and %d of %d\n", listed, listedPipelined, count);
                return 1;
            }
            const ProgramRun program = RunProgram(dovecot.Port(), dovecot, false);
            // A wrong row count ends the benchmark with 1; RunProgram has already printed why if
            // the result line was missing.
            if (program.rows != count)
                return 1;
            engineMs.push_back(program.listMs);
            peakKb = std::max(peakKb, program.rssKb);
            worstStall = std::max(worstStall, program.stallMs);
            // How much dearer the last thousand received-text appends were than the first
            // thousand; 1.0 means appending did not grow dearer. The 1e-9 ms floor keeps zero out
            // of the divisor.
            appendRatios.push_back(program.last1000Ms / std::max(1e-9, program.first1000Ms));
            std::printf("  N=%d run %d: lock-step client %.0f ms, pipelined client %.0f ms, Mailvane %.0f ms "
                        "(processor %.0f ms), %.1f MB, stall %lld ms, appends %.3f / %.3f ms\n",
                        count, run + 1, clientMs.back(), pipelinedMs.back(), engineMs.back(), program.processorMs,
                        program.rssKb / 1024.0, program.stallMs, program.first1000Ms, program.last1000Ms);
            if (comparing) {
                // Straight after this build's run, against the same server under the same load.
                const ProgramRun compared = RunProgram(dovecot.Port(), dovecot, false, {}, {}, other);
                if (compared.rows != count)
                    return 1;
                otherMs.push_back(compared.listMs);
                // Both builds are related to the pipelined client of the same run.
                otherRatios.push_back(compared.listMs / std::max(1.0, pipelinedMs.back()));
                otherPeakKb = std::max(otherPeakKb, compared.rssKb);
                std::printf("  N=%d run %d: the other build %.0f ms, %.1f MB\n", count, run + 1, compared.listMs,
                            compared.rssKb / 1024.0);
            }
            std::fflush(stdout);
        }
        std::vector<double> ratios;
        for (size_t i = 0; i < engineMs.size(); ++i)
            ratios.push_back(engineMs[i] / std::max(1.0, pipelinedMs[i]));
        std::sort(ratios.begin(), ratios.end());
        std::printf("N=%d: lock-step client %s, pipelined client %s, Mailvane %s, ratio to pipelined %.2f (%.2f to "
                    "%.2f), peak RSS %.1f MB, worst stall %lld ms, last/first 1000 appends %.2f\n",
                    count, Spread(clientMs).c_str(), Spread(pipelinedMs).c_str(), Spread(engineMs).c_str(),
                    Median(ratios), ratios.front(), ratios.back(), peakKb / 1024.0, worstStall, Median(appendRatios));
        if (comparing) {
            std::sort(otherRatios.begin(), otherRatios.end());
            std::printf("N=%d: the other build %s, ratio to pipelined %.2f (%.2f to %.2f), peak RSS %.1f MB\n", count,
                        Spread(otherMs).c_str(), Median(otherRatios), otherRatios.front(), otherRatios.back(),
                        otherPeakKb / 1024.0);
        }
        std::fflush(stdout);
    }
    return 0;
}

// CPU time of this thread: other work on a shared machine does not count.
double ThreadCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Example: 2 s and 500,000,000 ns give 2500 ms.
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

int JudgingRun(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    int repeats = 5;
    const QStringList arguments = QCoreApplication::arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--repeats")); at >= 0)
        repeats = std::max(1, arguments.value(at + 1).toInt());
    constexpr int Rows = 10000;
    const auto messages = GenerateMessages(Rows, 40);
    QList<QByteArray> replies;
    QList<MessageToLearn> learned;
    HeaderTextDecoder decoder;
    for (const GeneratedMessage& message : messages) {
        const QString reply = TopReplyOf(message);
        replies.append(reply.toUtf8());
        // Each reply is kept as UTF-8 bytes for building rows, and is also tokenised for learning.
        learned.append({LearningKey(reply), MessageTokens(reply, decoder)});
    }
    QTemporaryDir folder;
    SpamFilter filter(folder.filePath(QStringLiteral("spamfilter.sqlite")));
    // The first half is learned as spam and the second as wanted, so the judge has scores to give.
    filter.Learn(learned.mid(0, Rows / 2), true);
    filter.Learn(learned.mid(Rows / 2), false);
    SpamJudge judge(filter);
    std::vector<double> plain, judged;
    for (int run = 0; run < repeats; ++run) {
        // Plain and judged builds alternate within each run, so slow phases of the machine hit
        // both alike.
        for (const bool judging : {false, true}) {
            MessageTable table;
            // Without judging the table gets nullptr and only rows are built.
            table.SetJudge(judging ? &judge : nullptr);
            RowBuilder builder;
            const double start = ThreadCpuMilliseconds();
            for (int n = 1; n <= Rows; ++n) {
                // Each row gets its LIST entry, sized by its reply, before its TOP reply.
                builder.AddListed(table, {n, replies.at(n - 1).size(), QByteArray::number(n)});
                builder.AddTopReply(table, n, replies.at(n - 1));
            }
            if (judging)
                judge.JudgePending();
            (judging ? judged : plain).push_back(ThreadCpuMilliseconds() - start);
        }
    }
    std::printf("Rows of %d TOP replies: built %.0f ms, built and judged %.0f ms (CPU time, medians of %d)\n", Rows,
                Median(plain), Median(judged), repeats);
    return 0;
}

// Times each rule on a freshly filled table of 10,000 rows shown in a list
// view (offscreen), until the view has taken in the changed marks.
int MarkingRun(int argc, char** argv)
{
    QApplication application(argc, argv);
    int repeats = 5;
    const QStringList arguments = QCoreApplication::arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--repeats")); at >= 0)
        repeats = std::max(1, arguments.value(at + 1).toInt());
    constexpr int Rows = 10000;
    // Senders cycle through 500 addresses over 50 domains and subjects through 300 numbers, so
    // each rule finds many alike rows.
    const auto fill = [](MessageTable& table) {
        for (int n = 1; n <= Rows; ++n) {
            table.AddRow(n, {n, 500 + n % 5000, QByteArray::number(n)});
            table.SetHeaderCells(n, {QStringLiteral("absender%1@domain%2.example").arg(n % 500).arg(n % 50),
                                     QStringLiteral("anna@example.org"),
                                     QStringLiteral("Re: Angebot Nummer %1").arg(n % 300),
                                     QStringLiteral("Mon, %1 Dec 2026 10:00:00 +0100").arg(1 + n % 28)});
        }
    };
    MarkingCondition condition;
    condition.fromContains = QStringLiteral("domain7");
    condition.subjectContains = QStringLiteral("angebot");
    condition.minimumKilobytes = 2;
    condition.receivedBefore = QDate(2026, 12, 15);
    const SenderLists lists {{QStringLiteral("domain3.example"), QStringLiteral("absender42@domain42.example")},
                             {QStringLiteral("absender3@domain3.example")}};
    const std::vector<std::pair<const char*, std::function<int(MessageTable&)>>> rules = {
        {"by sender", [](MessageTable& table) { return MarkSameSender(table, 1); }},
        {"by domain", [](MessageTable& table) { return MarkSameDomain(table, 1); }},
        {"by subject", [](MessageTable& table) { return MarkSameSubject(table, 1); }},
        {"by condition", [&](MessageTable& table) { return MarkMatching(table, condition); }},
        {"block list", [&](MessageTable& table) { return MarkBlockedSenders(table, lists); }},
        {"every row", [](MessageTable& table) {
             MarkingCondition everything;
             everything.fromContains = QStringLiteral("example");
             // Every generated sender cell contains "example".
             return MarkMatching(table, everything);
         }},
    };
    std::printf("Marking by rule, %d rows, %d runs each: median (min to max)\n", Rows, repeats);
    for (const auto& [name, rule] : rules) {
        std::vector<double> times;
        int marked = 0;
        for (int run = 0; run < repeats; ++run) {
            MessageTable table;
            // A new table for each run, so no marks from the previous run carry over.
            fill(table);
            // Rows are reported before the clock starts, so only the rule and the repaint are
            // timed.
            table.ReportPendingRows();
            QTreeView view;
            view.setUniformRowHeights(true);
            view.setModel(&table);
            view.resize(600, 200);
            view.show();
            // Lets the view lay out and paint the filled table before the timing begins.
            QCoreApplication::processEvents();
            QElapsedTimer timer;
            timer.start();
            marked = rule(table);
            QCoreApplication::processEvents(); // the view's repaint
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        // times[size / 2] is the upper median, as Median gives it.
        std::printf("  %-13s %7.2f ms (%.2f to %.2f), %d rows marked\n", name, times[times.size() / 2], times.front(),
                    times.back(), marked);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The first argument picks a child run or a stand-alone mode; anything else runs the measures,
    // which start child runs of this same executable.
    if (argc > 1 && QByteArray(argv[1]) == "--engine-run")
        return EngineRun(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--accounts-run")
        return AccountsRun(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--judging")
        return JudgingRun(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--marking")
        return MarkingRun(argc, argv);
    return Orchestrate(argc, argv);
}
