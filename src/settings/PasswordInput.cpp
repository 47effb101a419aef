/*
 * Reads a password line from a file descriptor, normally standard input, and returns it or a
 * translated reason why not. ReadPasswordFromStandardInput wraps ReadPasswordLine, switching the
 * terminal's echo off around it when standard input is one.
 */
#include "PasswordInput.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// The context of these texts in the translation (translations/).
struct PasswordInputTexts
{
    Q_DECLARE_TR_FUNCTIONS(PasswordInputTexts)
};

PasswordReading Refused(const QString& reason)
{
    return {{}, reason};
}

} // namespace

PasswordReading ReadPasswordLine(int fileDescriptor)
{
    QByteArray line;
    bool lineBreak = false;
    // Byte by byte, so that the line is never read past and the limit holds
    // however much a pipe offers.
    while (line.size() <= MaximumPasswordBytes) {
        char byte = 0;
        const ssize_t got = ::read(fileDescriptor, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Refused(PasswordInputTexts::tr("Die Standardeingabe konnte nicht gelesen werden."));
        if (got == 0)
            break;
        if (byte == '\n') {
            lineBreak = true;
            break;
        }
        line.append(byte);
    }
    if (line.size() > MaximumPasswordBytes)
        return Refused(PasswordInputTexts::tr("Das Passwort von der Standardeingabe ist länger als 4096 Bytes."));
    // Tells the end of input before any byte apart from an empty line, which is refused below.
    if (line.isEmpty() && !lineBreak)
        return Refused(PasswordInputTexts::tr("Kein Passwort angegeben: die Standardeingabe ist leer."));
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        return Refused(PasswordInputTexts::tr("Kein Passwort angegeben: die Zeile von der Standardeingabe ist leer."));
    if (line.contains('\0'))
        return Refused(PasswordInputTexts::tr("Das Passwort von der Standardeingabe enthält ein Nullzeichen."));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString password = utf8.decode(line);
    if (utf8.hasError())
        return Refused(PasswordInputTexts::tr("Das Passwort von der Standardeingabe ist kein gültiger UTF-8-Text."));
    return {password, {}};
}

PasswordReading ReadPasswordFromStandardInput(const QString& prompt)
{
    termios saved {};
    // Not treated as a terminal when tcgetattr fails too: without the saved settings the echo
    // could not be restored.
    const bool terminal = ::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    PasswordReading reading = ReadPasswordLine(STDIN_FILENO);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    return reading;
}
