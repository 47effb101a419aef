// The readers of stored and typed settings: the older scrambled password
// form, "server[:port]" entries, the command line and the block and trust
// lists.
#include "FuzzCheck.h"
#include "SessionHarness.h"
#include "util/TrimBlanks.h"
#include "settings/CommandLine.h"
#include "settings/ScrambleText.h"
#include "settings/SenderListSettings.h"
#include "settings/ServerEntry.h"
#include "util/WireText.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);

    // Stored forms come from a file anyone could have edited.
    ScrambleText(text, false);

    // Every 8-bit text survives scrambling and unscrambling unchanged.
    const QString eightBit = DecodeWindows1252(bytes.constData(), bytes.size());
    unsigned seed = 0;
    const RandomSource random = [&seed](int bound) { return int(seed++ % unsigned(bound)); };
    FUZZ_CHECK(ScrambleText(ScrambleText(eightBit, true, random), false) == eightBit, "scrambling does not round-trip");

    const ServerEntryParts server = ReadServerEntry(text);
    if (server.error.isEmpty()) {
        FUZZ_CHECK(text.contains(server.host), "server name not taken from the entry");
        FUZZ_CHECK(server.port >= LowestPort && server.port <= HighestPort, "port out of range");
        const ServerEntryParts again = ReadServerEntry(JoinServerEntry(server.host, server.port));
        FUZZ_CHECK(again.error.isEmpty() || server.host.contains(QLatin1Char(']')),
                   "a shown entry that reads back as an error");
    }

    // A list in the settings file: whatever it holds, only entries come out.
    for (const QString& entry : ReadSenderList(text).entries)
        FUZZ_CHECK(SenderListEntry(entry) == entry, "a list entry that is none");

    MessageTable table;
    HarnessTransport transport;
    HarnessView view;
    Pop3Session session(table, transport, view);
    transport.session = &session;
    transport.table = &table;
    // Line breaks part the program arguments; one argument is split on blanks.
    const QStringList parameters = CommandLineParameters((QStringLiteral("mailvane\n") + text).split(QLatin1Char('\n')));
    bool reported = false;
    RunFromCommandLine(
        parameters, session, [&reported](const QString&) { reported = true; },
        [](const QString&) { return PasswordReading {QStringLiteral("x"), {}}; });
    if (!reported && session.SessionStep() == 1000) {
        const QString serverItem = TrimBlanks(parameters.value(0));
        FUZZ_CHECK(serverItem.contains(QLatin1Char('.')) || IsIpv6Address(session.Account().ServerName),
                   "command-line start without a dot in the server item");
        FUZZ_CHECK(session.Account().Security == ConnectionSecurity::Automatic, "command line not Automatisch");
        FUZZ_CHECK(!TrimBlanks(session.Account().MailboxName).isEmpty() && !session.Account().MailboxPassword.isEmpty(),
                   "command-line start without mailbox or password");
    }
    return 0;
}
