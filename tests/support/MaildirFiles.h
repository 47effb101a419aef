#pragma once

#include "MailboxGenerator.h"

#include <QMap>
#include <QString>

// The test maildir as files: written with LF line ends, as a delivery agent
// stores mail, and read back by the X-Mailvane-Seq header of each message.

// Writes cur/, new/, tmp/ and each message into new/, named so that the
// names sort in message order. On failure `error` says why.
bool WriteMaildir(const QString& maildir, const QList<GeneratedMessage>& messages, QString& error);

// The message files of cur/ and new/ by sequence number, as stored now.
QMap<int, QByteArray> ReadMaildir(const QString& maildir);

// Removes the message with this sequence number from cur/ or new/, as
// another program would; false when there is none.
bool RemoveFromMaildir(const QString& maildir, int sequence);
