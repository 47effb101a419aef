/*
 * Builds numbered test messages whose headers cycle through six styles by sequence modulo 6, and
 * records next to each raw message the sender, recipient, subject and date the list is expected to
 * show. A body is filled with numbered lines until it reaches the wanted line count, after any
 * special lines a style puts first. The raw text uses LF line ends; pop3Size gives the size with
 * CR LF.
 */
#include "MailboxGenerator.h"

// Each LF becomes CR LF on the wire, one byte more per line: "a\nb\n" has 4 bytes and a POP3 size
// of 6.
qint64 GeneratedMessage::pop3Size() const
{
    return raw.size() + raw.count('\n');
}

namespace {

const char* const Weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

QByteArray Body(int sequence, int lines, const QByteArray& special)
{
    // The special lines count toward `lines`, so with lines = 1 the three special lines of style 3
    // get no filler line at all; with lines = 40 they get 37.
    QByteArray body = special;
    for (int line = 1; body.count('\n') < lines; ++line)
        body += "Zeile " + QByteArray::number(line) + " der Nachricht " + QByteArray::number(sequence)
            + ": etwas Text, damit die Nachricht eine gewoehnliche Groesse hat.\n";
    return body;
}

} // namespace

QList<GeneratedMessage> GenerateMessages(int count, int bodyLines, bool variedSizes)
{
    QList<GeneratedMessage> messages;
    for (int i = 1; i <= count; ++i) {
        GeneratedMessage m;
        m.sequence = i;
        const QByteArray n = QByteArray::number(i);
        // i = 8 gives weekday index 1, day 1 + 8 % 28 = 9 and minute 10 + 8 = 18; days stay within
        // 1..28 and minutes within 10..59, so always two digits.
        const QByteArray date = QByteArray(Weekdays[i % 7]) + ", " + QByteArray::number(1 + i % 28)
            + " Nov 2026 10:" + QByteArray::number(10 + i % 50) + ":00 +0100";
        QByteArray header = "Return-Path: <bounce" + n + "@example.net>\n"
                            "Delivered-To: postfach@example.org\n"
                            "X-Mailvane-Seq: " + n + "\n";
        QByteArray special;
        // The six cases cover every remainder 0..5, so every message gets a From, To, Subject and
        // Date header.
        switch (i % 6) {
        case 0:
            header += "From: \"Anna Beispiel\" <anna@example.org>\n"
                      "To: Bob Muster <bob@example.com>\n"
                      "Subject: Rechnung Nr. " + n + "\n"
                      "Date: " + date + "\n";
            m.from = QStringLiteral("anna@example.org");
            m.to = QStringLiteral("bob@example.com");
            m.subject = QStringLiteral("Rechnung Nr. ") + QString::number(i);
            break;
        case 1:
            header += "From: =?UTF-8?Q?J=C3=BCrgen_M=C3=BCller?= <juergen@example.net>\n"
                      "To: a@example.org, b@example.org, c@example.org\n"
                      "Reply-To: antwort@example.net\n"
                      "Subject: =?ISO-8859-1?Q?Gr=FC=DFe?= aus Berlin " + n + "\n"
                      "Date:    " + date + "\n";
            m.from = QStringLiteral("juergen@example.net");
            // The expected column text is the first recipient with its trailing comma.
            m.to = QStringLiteral("a@example.org,");
            m.subject = QStringLiteral("Grüße aus Berlin ") + QString::number(i);
            break;
        case 2:
            header += "From: news@example.com (Newsletter)\n"
                      "To: Undisclosed recipients:;\n"
                      "Subject: Ein sehr langer Betreff Nummer " + n + "\n"
                      "\tder auf der naechsten Zeile weitergeht\n"
                      "Date: " + date + "\n";
            m.from = QStringLiteral("news@example.com");
            m.to = QStringLiteral("Undisclosed recipients:;");
            m.subject = QStringLiteral("Ein sehr langer Betreff Nummer ") + QString::number(i)
                + QStringLiteral(" der auf der naechsten Zeile weitergeht"); // the fold shown as one blank
            // 8-bit UTF-8 text in the body.
            special = "Gr\xc3\xbc\xc3\x9f" "e in UTF-8 im Text.\n";
            break;
        case 3:
            // Header names in upper and lower case; the expected sender and recipient are still
            // filled in.
            header += "FROM: Carla <carla@example.org>\n"
                      "to: dora@example.org\n"
                      "Subject: \xc3\x9c" "bersicht f\xc3\xbcr M\xc3\xa4rz " + n + "\n"
                      "Date: " + date + "\n";
            m.from = QStringLiteral("carla@example.org");
            // A quoted header line in the body is not the recipient.
            m.to = QStringLiteral("dora@example.org");
            m.subject = QStringLiteral("Übersicht für März ") + QString::number(i);
            // A body line starting with "." must be dot-stuffed on the wire, and the quoted "To:"
            // line lies after the blank line, in the body.
            special = ".Zeile mit Punkt am Anfang\n"
                      "> Original-Nachricht\n"
                      "To: zitat@example.org\n";
            break;
        case 5:
            header += "From: \"Newsletter-Team\" <news@example.net>\n"
                      "To: \"Anna B.\" <anna@example.org>, \"Bob M.\" <bob@example.com>\n"
                      "Subject: Jetzt zugreifen: Unser gro\xc3\x9f" "es Winterangebot mit bis zu 70 % Rabatt auf "
                      "alles, was Sie schon immer haben wollten - nur noch heute bis Mitternacht (Nr. " + n + ")\n"
                      "Date: " + date + "\n";
            m.from = QStringLiteral("news@example.net");
            m.to = QStringLiteral("anna@example.org,");
            m.subject = QStringLiteral("Jetzt zugreifen: Unser großes Winterangebot mit bis zu 70 % Rabatt auf alles, "
                                       "was Sie schon immer haben wollten - nur noch heute bis Mitternacht (Nr. ")
                + QString::number(i) + QLatin1Char(')');
            break;
        case 4:
            header += "From: Eva <eva@example.org>\n"
                      "To: frank@example.org\n"
                      "Subject: Caf\xe9 und Kuchen " + n + "\n"
                      "Date: " + date + "\n";
            m.from = QStringLiteral("eva@example.org");
            m.to = QStringLiteral("frank@example.org");
            m.subject = QStringLiteral("Café und Kuchen ") + QString::number(i);
            // Lines of just "." and "..": the lone dot would end a POP3 reply unless stuffed.
            special = ".\n..\n";
            break;
        }
        m.date = QString::fromLatin1(date);
        header += "Message-ID: <" + n + "@mailvane.test>\n"
                  "MIME-Version: 1.0\n"
                  "Content-Type: text/plain; charset=utf-8\n";
        // With variedSizes, i = 7, 14, ... get one line and i = 3, 10, 17, ... get 2000; the rest
        // keep bodyLines.
        int lines = bodyLines;
        if (variedSizes && i % 7 == 0)
            lines = 1;
        else if (variedSizes && i % 7 == 3)
            lines = 2000;
        // The empty line ends the header block.
        m.raw = header + "\n" + Body(i, lines, special);
        messages.append(m);
    }
    return messages;
}
