#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets from the conversations the
tests use. The files are committed; run this only to change them."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

NONE, AUTO, IMPLICIT, STARTTLS = 3, 0, 1, 2
MARK, HANDSHAKE, DROP, CERT, SILENCE, RESTART = 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5

TOP1 = (b"+OK\r\nReturn-Path: <x@example.net>\r\nFrom: Anna Beispiel <anna@example.org>\r\n"
        b"To: bob@example.com\r\nSubject: Rechnung\r\nDate: Mon, 7 Dec 2026 10:00:00 +0100\r\n\r\n"
        b"Hallo Bob,\r\n..punkt\r\n.\r\n")
TOP2 = (b"+OK\r\nFrom: carla@example.org\r\nSubject: =?ISO-8859-1?Q?Gr=FC=DFe?=\r\n"
        b"Date: Tue, 8 Dec 2026 11:00:00 +0100\r\n\r\n> To: zitat@example.org\r\nTo: zitat@example.org\r\n.\r\n")
TOP_8BIT = b"+OK\r\nSubject: Gr\xfc\xdfe \xc3\xa4 \xff\x00<b>fett</b>\x1b[31m\r\nFrom: \"M\xfcller\" <m@example.de>\r\n\r\n.\r\n"
LOGON = [b"+OK ready\r\n", b"+OK\r\n", b"+OK Logged in.\r\n"]
UIDL_IDS = b"+OK\r\n1 id-eins\r\n2 id-zwei\r\n.\r\n"
LISTING = [UIDL_IDS, b"+OK 1 120\r\n", TOP1, b"+OK 2 2000\r\n", TOP2, b"-ERR There's no message 3.\r\n"]
CAPA_STLS = b"+OK\r\nTOP\r\nUSER\r\nSTLS\r\n.\r\n"
CAPA_PLAIN = b"+OK\r\nTOP\r\nUSER\r\nUIDL\r\n.\r\n"
CAPA_PIPELINING = b"+OK\r\nTOP\r\nUSER\r\nPIPELINING\r\nUIDL\r\n.\r\n"
PIPELINED_LISTING = [UIDL_IDS + b"+OK 3 messages\r\n1 120\r\n2 2000\r\n3 77\r\n.\r\n", TOP1, TOP2, b"-ERR Message 3 expunged.\r\n"]


def pieces(*texts, size=239):
    out = b""
    for text in texts:
        for i in range(0, max(len(text), 1), size):
            chunk = text[i:i + size]
            out += bytes([len(chunk)]) + chunk
    return out


def session_seeds():
    deletion = [b"+OK\r\n", b"+OK deleted\r\n", b"+OK\r\n", b"+OK\r\n", b"+OK bye\r\n"]
    return {
        "plain-listing": bytes([NONE]) + pieces(*LOGON, *LISTING),
        "plain-deletion": bytes([NONE]) + pieces(*LOGON, *LISTING) + bytes([MARK, 0b10]) + pieces(*deletion)
        + pieces(*LOGON, b"+OK\r\n2 id-zwei\r\n.\r\n", b"+OK 1 2000\r\n", TOP2, b"-ERR no\r\n"),
        "quit-refused": bytes([NONE]) + pieces(*LOGON, *LISTING) + bytes([MARK, 0xFF]) + pieces(
            b"+OK\r\n", b"+OK\r\n", b"+OK\r\n", b"+OK\r\n", b"+OK\r\n", b"-ERR some deleted messages not removed\r\n"),
        "dele-refused": bytes([NONE]) + pieces(*LOGON, *LISTING) + bytes([MARK, 0xFF]) + pieces(b"+OK\r\n", b"-ERR no\r\n"),
        "drop-while-idle": bytes([NONE]) + pieces(*LOGON, *LISTING) + bytes([DROP, MARK, 0xFF]),
        # The connection ends after the listing; the deletion logs on anew and
        # finds the marked messages by id: message 1 went meanwhile.
        "new-logon-deletion": bytes([NONE]) + pieces(*LOGON, *LISTING) + bytes([DROP, MARK, 0b110])
        + pieces(*LOGON, b"+OK\r\n1 id-zwei\r\n.\r\n", b"+OK\r\n1 2000\r\n.\r\n", b"+OK\r\n", b"+OK bye\r\n"),
        "new-logon-pipelined": bytes([AUTO]) + pieces(b"+OK ready\r\n", CAPA_PIPELINING, *LOGON[1:], *PIPELINED_LISTING)
        + bytes([DROP, MARK, 0xFF]) + pieces(b"+OK ready\r\n", CAPA_PIPELINING, *LOGON[1:],
                                            b"+OK\r\n1 id-zwei\r\n2 id-eins\r\n3 id-zwei\r\n.\r\n",
                                            b"+OK\r\n1 2000\r\n2 120\r\n3 77\r\n.\r\n", b"+OK\r\n", b"+OK bye\r\n"),
        "drop-mid-run": bytes([NONE]) + pieces(*LOGON, *LISTING) + bytes([MARK, 0xFF]) + pieces(b"+OK\r\n") + bytes([DROP]),
        "top-in-pieces": bytes([NONE]) + pieces(*LOGON, UIDL_IDS, b"+OK 1 300\r\n") + pieces(TOP1, size=7) + pieces(b"-ERR\r\n"),
        "list-split": bytes([NONE]) + pieces(*LOGON, UIDL_IDS) + pieces(b"+OK 1 ", b"120\r\n", TOP1, b"-ERR\r\n"),
        "eight-bit-headers": bytes([NONE]) + pieces(*LOGON, UIDL_IDS, b"+OK 1 4294967296\r\n", TOP_8BIT, b"+OK 2 -5\r\n", TOP2, b"-ERR\r\n"),
        "silence-after-list": bytes([NONE]) + pieces(*LOGON) + bytes([SILENCE]),
        "negative-greeting": bytes([NONE]) + pieces(b"-ERR go away\r\n"),
        "automatic-without-stls": bytes([AUTO]) + pieces(b"+OK ready\r\n", CAPA_PLAIN, *LOGON[1:], *LISTING),
        "automatic-capa-refused": bytes([AUTO]) + pieces(b"+OK ready\r\n", b"-ERR unknown\r\n", *LOGON[1:], *LISTING),
        "starttls": bytes([STARTTLS]) + pieces(b"+OK ready\r\n", CAPA_STLS, b"+OK Begin TLS\r\n") + bytes([HANDSHAKE])
        + pieces(*LOGON[1:], *LISTING),
        "starttls-missing": bytes([STARTTLS]) + pieces(b"+OK ready\r\n", CAPA_PLAIN),
        "stls-injection": bytes([AUTO]) + pieces(b"+OK ready\r\n", CAPA_STLS, b"+OK Begin TLS\r\n+OK injected\r\n"),
        "stls-then-text": bytes([AUTO]) + pieces(b"+OK ready\r\n", CAPA_STLS, b"+OK Begin TLS\r\n", b"+OK\r\n"),
        # Pipelined: replies of a whole window in one piece and cut anywhere.
        "pipelined-deletion": bytes([AUTO]) + pieces(b"+OK ready\r\n", CAPA_PIPELINING, *LOGON[1:], *PIPELINED_LISTING)
        + bytes([MARK, 0b1010]) + pieces(b"+OK\r\n+OK deleted\r\n+OK deleted\r\n", b"+OK bye\r\n"),
        "pipelined-in-pieces": bytes([AUTO]) + pieces(b"+OK ready\r\n", CAPA_PIPELINING, *LOGON[1:])
        + pieces(b"".join(PIPELINED_LISTING), size=5) + bytes([MARK, 0xFF]) + pieces(b"+OK\r\n+OK\r\n-ERR no\r\n"),
        "pipelined-surplus": bytes([AUTO]) + pieces(b"+OK ready\r\n", CAPA_PIPELINING, *LOGON[1:], *PIPELINED_LISTING)
        + bytes([MARK, 0b10]) + pieces(b"+OK\r\n+OK\r\n+OK\r\n"),
        "implicit": bytes([IMPLICIT]) + bytes([HANDSHAKE]) + pieces(*LOGON, *LISTING),
        "certificate-refused": bytes([IMPLICIT, CERT, RESTART, HANDSHAKE]) + pieces(*LOGON, *LISTING),
    }


def header_seeds():
    return {
        "top1": TOP1, "top2": TOP2, "eight-bit": TOP_8BIT,
        "numbers": b"  1 2 0 &H7FFFFFFF &O777 -2.5e3 1e400 0.5 1.5\r\n",
        "addresses": b"To: \"Anna, B.\" <anna@example.org>, bob@example.com\r\nFrom: <<a@b>>\r\n",
        "encoded-words": b"+OK\r\nSubject: =?ISO-8859-1?Q?Gr=FC=DFe?= =?UTF-8?B?R3LDvMOfZQ==?=\r\n"
        b" =?KOI8-R?B?8NLJ18XU?= =?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?= =?UTF-8*de?Q?a_b=20?=\r\n"
        b"From: =?UTF-8?Q?M=C3=BCller?= <m@example.de>\r\nDate: 7 Dec 26 10:00 EST\r\n\r\nSubject: body\r\n.\r\n",
        "broken-words": b"Subject: =?UTF-8?B?invalid!!?= =?X-NONE?Q?x?= =?UTF-8?Q?=FF?= =?UTF-8?Q?Gr=C3=BC\r\n =C3=9Fe?=\r\n",
    }


def settings_seeds():
    return {
        "server-port": b"pop3.example.org:995", "bad-port": b"pop3.example.org:99999999999",
        "command-line": b"pop3.example.org:110 anna geheim", "command-line-short": b"localhost anna",
        "scrambled": b"A41BB3C2A41B00FF", "eight-bit": "Grüße€ß".encode("cp1252"),
    }


def write(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, content in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content)


write("fuzz_session", session_seeds())
write("fuzz_headers", header_seeds())
write("fuzz_settings", settings_seeds())
