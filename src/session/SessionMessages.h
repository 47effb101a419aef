#pragma once

#include "session/LogonMethod.h"
#include "session/SessionFailure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The words of the session's failures and questions, in one place. The
// engine hands values; the view shows these texts.
QString FailureText(const SessionFailure& failure);

// Asked before a logon in the clear: the server offers no encryption. Names
// what would go out in the clear with this logon method.
QString ClearTextQuestion(const QString& server, quint16 port, LogonMethod method = LogonMethod::Password);

// Asked when the server's certificate was not accepted: `trusted` is the
// fingerprint trusted so far (empty at first contact).
QString CertificateQuestion(const QString& server, quint16 port, const QString& reasons, const QByteArray& trusted,
                            const QByteArray& sha256Hex);

// Several accounts at work: how far one is ("Privat: 120 von 340 ..."), and
// the outcome of a run over all of them. `failures` hold "name: sentence".
QString AccountProgressText(const QString& account, int current, int total);
QString AccountsOutcomeText(bool deleting, const QStringList& succeeded, const QStringList& failed);
QString AccountFailuresText(bool deleting, const QStringList& failures);
