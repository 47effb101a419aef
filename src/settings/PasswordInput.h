#pragma once

#include <QString>

// The password given as "-" on the command line: one line of standard input,
// so that it never shows in the process list.

// The password, or why none could be read (error not empty).
struct PasswordReading {
    QString password;
    QString error;
};

constexpr int MaximumPasswordBytes = 4096;

// One line from the file descriptor: at most MaximumPasswordBytes bytes up to
// the first line break (a CR before it is dropped), UTF-8 without NUL. A last
// line without line break counts, as `echo -n` and `printf %s` give it. Reads
// nothing past the line.
PasswordReading ReadPasswordLine(int fileDescriptor);

// ReadPasswordLine on standard input; with a terminal there, `prompt` on
// standard error first and no echo while the password is typed.
PasswordReading ReadPasswordFromStandardInput(const QString& prompt);
