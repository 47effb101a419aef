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

inline QByteArray Repeated(const QByteArray& input, qsizetype bytes)
{
    QByteArray repeated;
    repeated.reserve(bytes);
    while (repeated.size() + input.size() <= bytes)
        repeated += input;
    return repeated;
}

// Every 32nd input is also read repeated up to `bytes` and up to an eighth of
// that: the larger costs at most four times its share in processor time, plus
// an allowance for the noise of a shared machine. Anything quadratic in the
// length costs about eight times its share; a reader slow per byte but linear
// passes, whatever the sanitizers add.
inline void CheckLinearCost(const QByteArray& input, qsizetype bytes,
                            const std::function<void(const QByteArray&)>& read)
{
    static unsigned calls = 0;
    if (input.isEmpty() || input.size() > bytes / 8 || calls++ % 32 != 0)
        return;
    const auto cost = [&read](const QByteArray& text) {
        const qint64 start = ThreadNanoseconds();
        read(text);
        return ThreadNanoseconds() - start;
    };
    const QByteArray smaller = Repeated(input, bytes / 8);
    const QByteArray larger = Repeated(input, bytes);
    const qint64 small = cost(smaller);
    const qint64 large = cost(larger);
    const double share = double(larger.size()) / double(smaller.size());
    constexpr qint64 Allowance = 50 * 1000 * 1000;
    FUZZ_CHECK(large <= Allowance + qint64(4 * share * double(small)), "cost beyond linear in the input's length");
}

} // namespace signin_fuzz
