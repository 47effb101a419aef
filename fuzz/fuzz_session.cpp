// The session engine fed arbitrary server text in arbitrary pieces, over
// logon, listing and deletion runs, with the promises checked on every
// command: see SessionHarness.
#include "SessionHarness.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv); // the watchdog's timer needs it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunSessionInput(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
