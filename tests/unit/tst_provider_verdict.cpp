// The provider's verdict: spam and authentication fields read only inside
// the provider's zone of the header, never from copies a sender or a mailing
// list wrote further down.
#include "spam/ProviderVerdict.h"

#include <QTest>

namespace {

// A TOP reply with these header lines and a body that looks like a header.
QString TopReply(const QStringList& headerLines)
{
    // The reply has a "+OK" line, the header lines joined by CRLF, an empty line, then a body that
    // opens with a spam flag, and a final dot line. So every row that expects no spam also checks
    // that the reader stops at the empty line and never takes a body line as a header field.
    return QStringLiteral("+OK\r\n") + headerLines.join(QStringLiteral("\r\n"))
        + QStringLiteral("\r\n\r\nX-Spam-Flag: YES\r\nHallo\r\n.\r\n");
}

// The hand-over from the internet to the provider.
const QString ProviderMx = QStringLiteral(
    "Received: from mail.sender.example (mail.sender.example [203.0.113.7])\r\n"
    "\tby mx01.mail.provider.de (Postfix) with ESMTPS id 4XyzAb1cD;\r\n\tMon, 7 Dec 2026 10:00:01 +0100 (CET)");
// Delivery to the mailbox over LMTP: a dotless internal host.
const QString ProviderLmtp = QStringLiteral(
    "Received: from mx01.mail.provider.de ([10.1.1.5])\r\n"
    "\tby mailstore3 with LMTP id kFq2AbcdEfg; Mon, 07 Dec 2026 10:00:02 +0100");
// The sender's own outgoing server, below the hand-over.
const QString SenderHop = QStringLiteral(
    "Received: from [192.168.1.20] (unknown [198.51.100.9])\r\n"
    "\tby mail.sender.example (Postfix) with ESMTPSA id 11AA22;\r\n\tMon, 7 Dec 2026 09:59:58 +0100");
// These are the message's own fields. Every row puts them at the bottom, below all Received
// fields, where the sender wrote them, so they never lie inside the provider's zone.
const QStringList Message = {
    QStringLiteral("From: Anna <anna@sender.example>"),
    QStringLiteral("To: bert@provider.de"),
    QStringLiteral("Subject: Angebot"),
    QStringLiteral("Date: Mon, 7 Dec 2026 09:59:57 +0100"),
};

} // namespace

// Each row of read_data lists a header from top to bottom, newest hop first. It also gives the
// domain the reader should name as the provider and the verdict text it should give.
// trustedFieldsForThePreview checks the unfolded fields kept for display.
class ProviderVerdictTest : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QStringList>("header");
        // The domain is empty in the rows where no hop names a provider; those rows also expect
        // empty text.
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("text");
        const QString provider = QStringLiteral("provider.de");
        const QString spam = QStringLiteral("Spam");
        const QString dmarc = QStringLiteral("DMARC fehlgeschlagen");
        // From the top, atProvider lays out the LMTP delivery hop, the filter's verdict fields,
        // the hand-over hop, any fields given for below the zone, the sender's own hop, then the
        // message. Only the fields between the first hop and the hand-over hop make up the
        // provider's zone.
        const auto atProvider = [&](const QStringList& verdictFields, const QStringList& belowZone = {}) {
            return QStringList {ProviderLmtp} + verdictFields + QStringList {ProviderMx} + belowZone
                + QStringList {SenderHop} + Message;
        };

        // Several SpamAssassin fields agree, and the Status field goes on over a CRLF-tab fold;
        // the combined verdict is just "Spam", not one entry per field.
        QTest::newRow("SpamAssassin, spam")
            << atProvider({"X-Spam-Flag: YES", "X-Spam-Score: 7.3", "X-Spam-Level: *******",
                           "X-Spam-Status: Yes, score=7.3 required=5.0 tests=BAYES_99,\r\n\tHTML_MESSAGE,"
                           "URIBL_BLOCKED autolearn=no autolearn_force=no version=3.4.6"})
            << provider << spam;
        // A "Yes" status by itself gives spam. Its score equals the required threshold, and it
        // still counts.
        QTest::newRow("SpamAssassin, status alone")
            << atProvider({"X-Spam-Status: Yes, score=5.0 required=5.0 tests=BAYES_80"}) << provider << spam;
        QTest::newRow("SpamAssassin, not spam")
            << atProvider({"X-Spam-Flag: NO", "X-Spam-Score: -0.1",
                           "X-Spam-Status: No, score=-0.1 required=5.0 tests=DKIM_SIGNED,DKIM_VALID"})
            << provider << QString();
        // The amavis status carries tagged_above and a bracketed test list across a fold. Its "No"
        // gives empty text, as if there were no verdict at all.
        QTest::newRow("amavis, not spam")
            << atProvider({"X-Virus-Scanned: amavisd-new at provider.de",
                           "X-Spam-Status: No, score=-2.599 tagged_above=-9999 required=5\r\n"
                           "\ttests=[BAYES_00=-1.9, DKIM_SIGNED=0.1, DKIM_VALID=-0.1] autolearn=ham"})
            << provider << QString();
        QTest::newRow("amavis, spam")
            << atProvider({"X-Spam-Status: Yes, score=12.1 tagged_above=-9999 required=5\r\n"
                           "\ttests=[BAYES_99=3.5, RCVD_IN_SBL=2.6] autolearn=spam"})
            << provider << spam;
        // "default: False" in Rspamd's result means not spam, even next to a queue id and a score
        // field.
        QTest::newRow("Rspamd, not spam")
            << atProvider({"X-Rspamd-Queue-Id: 4XyzAb1cD", "X-Rspamd-Score: -2.16",
                           "X-Spamd-Result: default: False [-2.16 / 15.00];\r\n\tBAYES_HAM(-3.00)[99.99%];\r\n"
                           "\tR_DKIM_ALLOW(-0.20)[sender.example:s=dkim]"})
            << provider << QString();
        // "True" with 16.20 over a threshold of 15.00 gives spam.
        QTest::newRow("Rspamd, spam")
            << atProvider({"X-Rspamd-Score: 16.20",
                           "X-Spamd-Result: default: True [16.20 / 15.00]; BAYES_SPAM(5.10)[100.00%]"})
            << provider << spam;
        QTest::newRow("Rspamd milter, X-Spam") << atProvider({"X-Spam: Yes"}) << provider << spam;
        // An SCL of 5 gives spam here although SFV says NSPM. The next row gets spam from SFV:SPM
        // although the SCL is 1.
        QTest::newRow("Microsoft, SCL 5")
            << atProvider({"X-Forefront-Antispam-Report: CIP:203.0.113.7;CTRY:DE;LANG:de;SCL:5;SRV:;IPV:NLI;"
                           "SFV:NSPM;H:mail.sender.example;PTR:mail.sender.example;CAT:NONE;SFS:;DIR:INB;"})
            << provider << spam;
        QTest::newRow("Microsoft, SFV:SPM")
            << atProvider({"X-Forefront-Antispam-Report: CIP:203.0.113.7;CTRY:;LANG:en;SCL:1;SFV:SPM;DIR:INB;"})
            << provider << spam;
        // Both Microsoft fields are clean (SCL 1 with NSPM, organisation SCL -1), so the expected
        // text is empty.
        QTest::newRow("Microsoft, clean")
            << atProvider({"X-Forefront-Antispam-Report: CIP:203.0.113.7;CTRY:DE;LANG:de;SCL:1;SRV:;IPV:NLI;"
                           "SFV:NSPM;DIR:INB;",
                           "X-MS-Exchange-Organization-SCL: -1"})
            << provider << QString();
        // The organisation SCL alone, at 6, is enough for spam.
        QTest::newRow("Microsoft, organisation SCL") << atProvider({"X-MS-Exchange-Organization-SCL: 6"})
                                                     << provider << spam;
        // Only the dmarc result adds text. The dkim=none and spf=softfail in the same field add
        // nothing.
        QTest::newRow("DMARC failed")
            << atProvider({"Authentication-Results: mx01.mail.provider.de;\r\n"
                           "\tdkim=none; spf=softfail (sender IP is 203.0.113.7) smtp.mailfrom=sender.example;\r\n"
                           "\tdmarc=fail (p=reject dis=none) header.from=bank.example"})
            << provider << dmarc;
        // dmarc=pass decides even with DKIM failing. The "dmarc=fail" inside the parenthesised
        // comment is not read as a result, or the text would not be empty.
        QTest::newRow("DMARC passed, DKIM failed")
            << atProvider({"Authentication-Results: mx01.mail.provider.de; dkim=fail header.d=sender.example;"
                           " spf=pass smtp.mailfrom=sender.example; dmarc=pass (policy=none; dmarc=fail in a"
                           " comment) header.from=sender.example"})
            << provider << QString();
        // The two findings join in a fixed order, spam first, then DMARC, separated by a comma and
        // a blank.
        QTest::newRow("spam and DMARC failed")
            << atProvider({"X-Spam-Flag: YES",
                           "Authentication-Results: mx01.mail.provider.de; dmarc=fail header.from=bank.example"})
            << provider << spam + ", " + dmarc;

        // Copies below the hand-over were there before the provider got the
        // message.
        QTest::newRow("forged copies below the zone")
            << atProvider({"X-Spam-Status: No, score=0.2 required=5.0"},
                          {"X-Spam-Flag: YES", "X-Spam-Status: Yes, score=99 required=5.0",
                           "X-Spamd-Result: default: True [99.00 / 15.00]", "X-Spam: Yes",
                           "X-Forefront-Antispam-Report: SCL:9;SFV:SPM;", "X-MS-Exchange-Organization-SCL: 9",
                           "Authentication-Results: mx01.mail.provider.de; dmarc=fail"})
            << provider << QString();
        // The flag inside the zone counts. The failing Authentication-Results below the hand-over
        // does not, so the text is spam alone.
        QTest::newRow("LMTP hop above the filter's fields, forged copies below")
            << atProvider({"X-Spam-Flag: YES"}, {"Authentication-Results: mx01.mail.provider.de; dmarc=fail"})
            << provider << spam;
        // No verdict field lies between the LMTP hop and the hand-over hop. Both spam fields sit
        // below the hand-over, one of them above the list's own hop, so none of them counts and
        // the text is empty.
        QTest::newRow("a mailing list passes an earlier verdict on")
            << QStringList {ProviderLmtp, ProviderMx, "X-Spam-Status: Yes, score=8.0 required=5.0",
                            "Received: from mail.provider.de by lists.example.org (Postfix) with ESMTP",
                            "X-Spam-Flag: YES",
                            "Received: from sender by out.mail.provider.de (Postfix) with ESMTPSA"}
                   + Message
            << provider << QString();
        // The provider's run of hops may hold one whose receiving host is only a bracketed
        // internal address. The zone still reaches down to ProviderMx, so "X-Spam: Yes" counts and
        // the "NO" flag below it is ignored.
        QTest::newRow("provider's internal hops in the middle of the run")
            << QStringList {"Received: from mx01.mail.provider.de by store.provider.de with LMTP",
                            "X-Spam: Yes",
                            "Received: from filter (localhost [127.0.0.1]) by [10.1.1.5] with ESMTP",
                            ProviderMx, "X-Spam-Flag: NO"}
                   + Message
            << provider << spam;
        // The top hop names a bare address rather than a host. The domain still comes from the
        // hand-over hop received by Google's mx, and the Authentication-Results above that hop
        // gives the DMARC text.
        QTest::newRow("Gmail: address hop on top")
            << QStringList {"Received: by 2002:a05:6a10:a1c3:b0:4e1:2345:6789 with SMTP id v3csp123456pxb;\r\n"
                            "        Mon, 7 Dec 2026 01:00:03 -0800 (PST)",
                            "X-Google-Smtp-Source: AGHT+IFexample",
                            "Authentication-Results: mx.google.com;\r\n"
                            "       dkim=pass header.i=@bank.example header.s=s1 header.b=abc;\r\n"
                            "       spf=pass (google.com: domain of a@bank.example designates 198.51.100.4 as"
                            " permitted sender) smtp.mailfrom=a@bank.example;\r\n"
                            "       dmarc=fail (p=REJECT sp=REJECT dis=NONE) header.from=bank.example",
                            "Received: from mail.bank.example (mail.bank.example. [198.51.100.4])\r\n"
                            "        by mx.google.com with ESMTPS id a1si123456wrx.100.2026.12.07.01.00.03\r\n"
                            "        for <bert@gmail.com>;\r\n        Mon, 07 Dec 2026 01:00:03 -0800 (PST)"}
                   + Message
            << "google.com" << dmarc;
        // "by" inside the parenthesised from-part is not taken as the receiving host. The real one
        // belongs to the provider, so the flag between the two hops counts.
        QTest::newRow("\"by\" in a comment decides nothing")
            << QStringList {"Received: from relay (relayed by mx.forger.example) by mx.provider.de with SMTP",
                            "X-Spam-Flag: YES",
                            "Received: from x (x [203.0.113.1]) by mx2.provider.de with ESMTP"}
                   + Message
            << provider << spam;
        // A rule of "the last two labels" would take both for co.uk.
        QTest::newRow("public suffix of two labels")
            << QStringList {"Received: from mx.provider.co.uk by store.provider.co.uk with LMTP",
                            "Received: from relay.other.co.uk by mx.provider.co.uk with ESMTP",
                            "X-Spam-Flag: YES",
                            "Received: from pc by relay.other.co.uk with ESMTP"}
                   + Message
            << "provider.co.uk" << QString();
        // With no Received field no provider is known. Domain and text stay empty, despite a spam
        // flag and a failing DMARC.
        QTest::newRow("no Received: nothing trusted")
            << QStringList {"X-Spam-Flag: YES", "Authentication-Results: x; dmarc=fail"} + Message << QString()
            << QString();
        // Hops through localhost, dotless hosts and bracketed private addresses name no domain, so
        // nothing is trusted.
        QTest::newRow("only internal hops: nothing trusted")
            << QStringList {"Received: from localhost by mailstore with LMTP", "X-Spam-Flag: YES",
                            "Received: from [127.0.0.1] by [10.0.0.2] with SMTP"}
                   + Message
            << QString() << QString();
        // A sender writes fields and a Received field of its own below the
        // hand-over; the provider's hosts in it change nothing.
        QTest::newRow("forged verdict above a forged hop of the provider")
            << QStringList {ProviderLmtp, ProviderMx, "X-Spam-Flag: YES",
                            "Authentication-Results: mx01.mail.provider.de; dmarc=fail",
                            "Received: from pc (pc.sender.example [198.51.100.9]) by mx.provider.de with ESMTP"}
                   + QStringList {SenderHop} + Message
            << provider << QString();
        // The hand-over hop greets with a provider host name but comes from a public address. The
        // flag below it is from outside the zone, so the text is empty.
        QTest::newRow("sender greets with the provider's name")
            << QStringList {ProviderLmtp,
                            "Received: from mx2.provider.de (unknown [203.0.113.7])\r\n\tby mx01.mail.provider.de"
                            " (Postfix) with ESMTP id 4Xy",
                            "X-Spam-Flag: YES", "Received: from pc by mx2.provider.de with ESMTP"}
                   + Message
            << provider << QString();
        // A sender whose greeting is a keyword of the field.
        for (const char* greeting : {"by", "from", "with", "BY"}) {
            // Each greeting in the loop makes its own row. A greeting equal to "by", "from",
            // "with" or an upper-case "BY" must not be read as the field's keyword. So mx01 stays
            // the receiving host, and both fields above it give "Spam, DMARC fehlgeschlagen".
            QTest::newRow(qPrintable(QStringLiteral("greeting \"%1\"").arg(QLatin1String(greeting))))
                << QStringList {ProviderLmtp, "X-Spam-Flag: YES",
                                "Authentication-Results: mx01.mail.provider.de; dmarc=fail",
                                QStringLiteral("Received: from %1 (unknown [203.0.113.7])\r\n\tby mx01.mail.provider.de"
                                               " (Postfix) with ESMTP id 4Xy; Mon, 7 Dec 2026 10:00:01 +0100")
                                    .arg(QLatin1String(greeting)),
                                SenderHop}
                       + Message
                << provider << spam + ", " + dmarc;
        }
        // Provider hosts on public addresses are still recognised by name. The zone runs through
        // the filter hop down to ProviderMx, so the flag counts and the "No" status below is
        // ignored.
        QTest::newRow("provider's hosts on public addresses, by name")
            << QStringList {"Received: from mx01.mail.provider.de (mx01.mail.provider.de [195.0.2.10])\r\n"
                            "\tby store.provider.de with LMTP",
                            "Received: from filter.provider.de (filter.provider.de. [195.0.2.11]) by"
                            " mx01.mail.provider.de with ESMTP",
                            "X-Spam-Flag: YES", ProviderMx, "X-Spam-Status: No"}
                   + Message
            << provider << spam;
        // The hand-over hop is received by a bracketed internal address and still closes the zone.
        // So the flag above it counts, and the failing DMARC below it does not.
        QTest::newRow("hand-over at an internal host")
            << QStringList {"Received: from mx01.mail.provider.de ([10.1.1.5]) by store.provider.de with LMTP",
                            "X-Spam-Flag: YES",
                            "Received: from mail.sender.example (mail.sender.example [203.0.113.7]) by [10.1.1.5]",
                            "Authentication-Results: x; dmarc=fail", "Received: from pc by mx.provider.de"}
                   + Message
            << provider << spam;
        // Exim's "helo=" form and a from-part with an IPv6 address in parentheses must both be
        // taken as Received fields. The expected text is spam alone.
        QTest::newRow("Exim and Microsoft forms")
            << QStringList {"Received: from [10.2.0.1] (helo=filter) by mx.provider.de with esmtp (Exim 4.96)",
                            "X-Spam-Flag: YES",
                            "Received: from out.sender.example ([203.0.113.7] helo=out) by filter.provider.de",
                            "X-MS-Exchange-Organization-SCL: 9",
                            "Received: from DB5P.outlook.example (2603:10a6:208:c0::14) by relay.provider.de"}
                   + Message
            << provider << spam;
        // Field names and the "yes" value are matched without regard to case.
        QTest::newRow("field names in any case")
            << atProvider({"x-spam-status: yes, score=6.1"}) << provider << spam;
    }
    // Each row's header goes through TopReply, and the test compares the domain and the verdict
    // text; a fresh const reader is used for every row.
    void read()
    {
        QFETCH(QStringList, header);
        QFETCH(QString, domain);
        QFETCH(QString, text);
        const ProviderVerdictReader reader;
        const ProviderVerdict verdict = reader.Read(TopReply(header));
        QCOMPARE(verdict.providerDomain, domain);
        QCOMPARE(verdict.Text(), text);
    }

    // The preview shows the trusted fields as they came, unfolded (a fold is
    // one blank), and none of the copies below the zone.
    void trustedFieldsForThePreview()
    {
        // Two verdict fields, one of them folded, and one unrelated field lie inside the zone. A
        // flag lies below the hand-over.
        const QStringList header {ProviderLmtp,
                                  "X-Spam-Status: Yes, score=7.3\r\n\trequired=5.0",
                                  "X-Other: not a verdict",
                                  "Authentication-Results: mx01.mail.provider.de; dmarc=pass",
                                  ProviderMx,
                                  "X-Spam-Flag: YES",
                                  SenderHop};
        const ProviderVerdict verdict = ProviderVerdictReader().Read(TopReply(header + Message));
        // Only the two verdict fields inside the zone are kept, in header order. The CRLF-tab fold
        // has become one blank, X-Other is left out, and the flag below ProviderMx is absent.
        QCOMPARE(verdict.trustedFields,
                 QStringList({"X-Spam-Status: Yes, score=7.3 required=5.0",
                              "Authentication-Results: mx01.mail.provider.de; dmarc=pass"}));
    }
};

// QTEST_GUILESS_MAIN builds a main that runs the object's private slots as tests without starting
// a GUI application.
QTEST_GUILESS_MAIN(ProviderVerdictTest)
#include "tst_provider_verdict.moc"
