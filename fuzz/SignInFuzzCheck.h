#pragma once

// Promises the sign-in's readers keep on any input: their cost grows with the
// input's length and no more, and nothing they are given reaches a log.
#include "FuzzCheck.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <ctime>
#include <functional>

namespace signin_fuzz {

// Everything Qt's logging was given since the last Clear.
inline QStringList& LoggedTexts()
{
    static QStringList texts;
    return texts;
}

inline void CatchLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (LoggedTexts().size() < 1000)
        LoggedTexts().append(text);
}

inline void InstallLogCatcher()
{
    qInstallMessageHandler(CatchLog);
}

// A secret from the input (a code, a token, a client secret) appears in no
// logged text. Short values are passed over: they occur in any text.
inline void CheckNotLogged(const QString& secret, const char* what)
{
    if (secret.size() < 6)
        return;
    for (const QString& text : LoggedTexts())
        FUZZ_CHECK(!text.contains(secret), what);
}

inline qint64 ThreadNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Every 32nd input is also read repeated up to `bytes`: its processor time
// stays under a generous cost per byte (sanitizers included) plus a fixed
// allowance, which anything quadratic in the length exceeds by far.
inline void CheckLinearCost(const QByteArray& input, qsizetype bytes,
                            const std::function<void(const QByteArray&)>& read)
{
    static unsigned calls = 0;
    if (input.isEmpty() || calls++ % 32 != 0)
        return;
    QByteArray large;
    large.reserve(bytes);
    while (large.size() + input.size() <= bytes)
        large += input;
    const qint64 start = ThreadNanoseconds();
    read(large);
    const qint64 spent = ThreadNanoseconds() - start;
    constexpr qint64 NanosecondsPerByte = 4000;
    constexpr qint64 Allowance = 100 * 1000 * 1000;
    FUZZ_CHECK(spent <= Allowance + NanosecondsPerByte * large.size(), "cost beyond linear in the input's length");
}

} // namespace signin_fuzz
