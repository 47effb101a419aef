#pragma once

#include "session/SessionFailure.h"

#include <QByteArray>
#include <QString>

// The words of the session's failures and questions, in one place. The
// engine hands values; the view shows these texts.
QString FailureText(const SessionFailure& failure);

// Asked before a logon in the clear: the server offers no encryption.
QString ClearTextQuestion(const QString& server, quint16 port);

// Asked when the server's certificate was not accepted: `trusted` is the
// fingerprint trusted so far (empty at first contact).
QString CertificateQuestion(const QString& server, quint16 port, const QString& reasons, const QByteArray& trusted,
                            const QByteArray& sha256Hex);
