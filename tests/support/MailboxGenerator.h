#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Generated test mail with realistic headers: display names with angle
// brackets, encoded words, folded lines, several recipients, 8-bit text in
// UTF-8 and in Windows-1252, and body lines that begin with "." or look like
// header lines. Each message knows what the list must show for it.
struct GeneratedMessage {
    int sequence = 0;  // 1-based; also in the header X-Mailvane-Seq
    QByteArray raw;    // as stored in the maildir, LF line ends
    QString from;      // the "Von:" column
    QString to;        // the "An:" column
    QString subject;   // the "Betreff:" column
    QString date;      // the "Erhalten" column
    qint64 pop3Size() const; // size as a POP3 server reports it: CR LF line ends
};

// `variedSizes` mixes tiny and large messages in (for the demo mailbox).
QList<GeneratedMessage> GenerateMessages(int count, int bodyLines = 40, bool variedSizes = false);
