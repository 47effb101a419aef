#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets from the conversations the
tests use. The files are committed; run this only to change them."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# The first byte of a session input: connection security, what the program
# remembers of the server, and the port; the second answers the questions
# (bit n for the n-th, Ja when set).
NONE, AUTO, IMPLICIT, STARTTLS = 3, 0, 1, 2
KNOWN_TO_ENCRYPT, CONSENT_STORED, STORE_READ_ONLY, PINNED = 0x04, 0x08, 0x10, 0x80
PORT_995, PORT_1110, BEARER_TOKEN = 0x20, 0x40, 0x60
MARK, HANDSHAKE, DROP, CERT, SILENCE, RESTART, EVENT_LOOP, OTHER_PORT = range(0xF0, 0xF8)

TOP1 = (b"+OK\r\nReturn-Path: <x@example.net>\r\nFrom: Anna Beispiel <anna@example.org>\r\n"
        b"To: bob@example.com\r\nSubject: Rechnung\r\nDate: Mon, 7 Dec 2026 10:00:00 +0100\r\n\r\n"
        b"Hallo Bob,\r\n..punkt\r\n.\r\n")
TOP2 = (b"+OK\r\nFrom: carla@example.org\r\nSubject: =?ISO-8859-1?Q?Gr=FC=DFe?=\r\n"
        b"Date: Tue, 8 Dec 2026 11:00:00 +0100\r\n\r\n> To: zitat@example.org\r\nTo: zitat@example.org\r\n.\r\n")
TOP1_ID = TOP1.replace(b"Subject:", b"Message-ID: <1@example.org>\r\nSubject:")
TOP2_ID = TOP2.replace(b"Subject:", b"Message-ID: <2@example.org>\r\nSubject:")
# TOP n 0 of the same messages at a server that added a header of its own.
HEADER1 = TOP1_ID.split(b"\r\n\r\n")[0] + b"\r\nX-UIDL: neu-eins\r\n\r\n.\r\n"
HEADER2 = TOP2_ID.split(b"\r\n\r\n")[0] + b"\r\nX-UIDL: neu-zwei\r\n\r\n.\r\n"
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


def start(setup, answers=0):
    return bytes([setup, answers])


def session_seeds():
    deletion = [b"+OK\r\n", b"+OK deleted\r\n", b"+OK\r\n", b"+OK\r\n", b"+OK bye\r\n"]
    return {
        "plain-listing": start(NONE) + pieces(*LOGON, *LISTING),
        # SASL: PLAIN where USER is not offered; a bearer token by
        # OAUTHBEARER, refused with an error continuation; XOAUTH2 accepted.
        "sasl-plain": start(AUTO | CONSENT_STORED) + pieces(b"+OK ready\r\n", b"+OK\r\nSASL PLAIN\r\nUIDL\r\n.\r\n",
                                                            b"+OK Logged in.\r\n", *LISTING),
        "sasl-bearer-refused": start(AUTO | CONSENT_STORED | BEARER_TOKEN)
        + pieces(b"+OK ready\r\n", b"+OK\r\nSASL XOAUTH2 OAUTHBEARER\r\n.\r\n",
                 b"+ eyJzdGF0dXMiOiI0MDEiLCJzY2hlbWVzIjoiYmVhcmVyIn0=\r\n", b"-ERR [AUTH] Authentication failed.\r\n"),
        "sasl-xoauth2": start(AUTO | CONSENT_STORED | BEARER_TOKEN)
        + pieces(b"+OK ready\r\n", b"+OK\r\nUSER\r\nSASL XOAUTH2\r\nUIDL\r\n.\r\n", b"+OK Logged in.\r\n", *LISTING),
        "plain-deletion": start(NONE) + pieces(*LOGON, *LISTING) + bytes([MARK, 0b10]) + pieces(*deletion)
        + pieces(*LOGON, b"+OK\r\n2 id-zwei\r\n.\r\n", b"+OK 1 2000\r\n", TOP2, b"-ERR no\r\n"),
        "quit-refused": start(NONE) + pieces(*LOGON, *LISTING) + bytes([MARK, 0xFF]) + pieces(
            b"+OK\r\n", b"+OK\r\n", b"+OK\r\n", b"+OK\r\n", b"+OK\r\n", b"-ERR some deleted messages not removed\r\n"),
        "dele-refused": start(NONE) + pieces(*LOGON, *LISTING) + bytes([MARK, 0xFF]) + pieces(b"+OK\r\n", b"-ERR no\r\n"),
        "drop-while-idle": start(NONE) + pieces(*LOGON, *LISTING) + bytes([DROP, MARK, 0xFF]),
        # The connection ends after the listing; the deletion logs on anew and
        # finds the marked messages by id: message 1 went meanwhile.
        "new-logon-deletion": start(NONE) + pieces(*LOGON, *LISTING) + bytes([DROP, MARK, 0b110])
        + pieces(*LOGON, b"+OK\r\n1 id-zwei\r\n.\r\n", b"+OK\r\n1 2000\r\n.\r\n", b"+OK\r\n", b"+OK bye\r\n"),
        # The server named new ids since the listing (as one does that stores
        # them only at QUIT): both marked rows found by their headers.
        "new-logon-ids-changed": start(NONE) + pieces(*LOGON, UIDL_IDS, b"+OK 1 160\r\n", TOP1_ID, b"+OK 2 2040\r\n",
                                                     TOP2_ID, b"-ERR\r\n") + bytes([DROP, MARK, 0b110])
        + pieces(*LOGON, b"+OK\r\n1 neu-eins\r\n2 neu-zwei\r\n.\r\n", b"+OK\r\n1 190\r\n2 2070\r\n.\r\n",
                 HEADER1, HEADER2, b"+OK\r\n", b"+OK\r\n", b"+OK\r\n", b"+OK\r\n", b"+OK bye\r\n"),
        "new-logon-pipelined": start(AUTO | CONSENT_STORED) + pieces(b"+OK ready\r\n", CAPA_PIPELINING, *LOGON[1:], *PIPELINED_LISTING)
        + bytes([DROP, MARK, 0xFF]) + pieces(b"+OK ready\r\n", CAPA_PIPELINING, *LOGON[1:],
                                            b"+OK\r\n1 id-zwei\r\n2 id-eins\r\n3 id-zwei\r\n.\r\n",
                                            b"+OK\r\n1 2000\r\n2 120\r\n3 77\r\n.\r\n", b"+OK\r\n", b"+OK bye\r\n"),
        "drop-mid-run": start(NONE) + pieces(*LOGON, *LISTING) + bytes([MARK, 0xFF]) + pieces(b"+OK\r\n") + bytes([DROP]),
        "top-in-pieces": start(NONE) + pieces(*LOGON, UIDL_IDS, b"+OK 1 300\r\n") + pieces(TOP1, size=7) + pieces(b"-ERR\r\n"),
        "list-split": start(NONE) + pieces(*LOGON, UIDL_IDS) + pieces(b"+OK 1 ", b"120\r\n", TOP1, b"-ERR\r\n"),
        "eight-bit-headers": start(NONE) + pieces(*LOGON, UIDL_IDS, b"+OK 1 4294967296\r\n", TOP_8BIT, b"+OK 2 -5\r\n", TOP2, b"-ERR\r\n"),
        "silence-after-list": start(NONE) + pieces(*LOGON) + bytes([SILENCE]),
        "negative-greeting": start(NONE) + pieces(b"-ERR go away\r\n"),
        "automatic-without-stls": start(AUTO | CONSENT_STORED) + pieces(b"+OK ready\r\n", CAPA_PLAIN, *LOGON[1:], *LISTING),
        "automatic-capa-refused": start(AUTO | CONSENT_STORED) + pieces(b"+OK ready\r\n", b"-ERR unknown\r\n", *LOGON[1:], *LISTING),
        "starttls": start(STARTTLS) + pieces(b"+OK ready\r\n", CAPA_STLS, b"+OK Begin TLS\r\n") + bytes([HANDSHAKE])
        + pieces(*LOGON[1:], *LISTING),
        "starttls-missing": start(STARTTLS) + pieces(b"+OK ready\r\n", CAPA_PLAIN),
        "stls-injection": start(AUTO | CONSENT_STORED) + pieces(b"+OK ready\r\n", CAPA_STLS, b"+OK Begin TLS\r\n+OK injected\r\n"),
        "stls-then-text": start(AUTO | CONSENT_STORED) + pieces(b"+OK ready\r\n", CAPA_STLS, b"+OK Begin TLS\r\n", b"+OK\r\n"),
        # Pipelined: replies of a whole window in one piece and cut anywhere.
        "pipelined-deletion": start(AUTO | CONSENT_STORED) + pieces(b"+OK ready\r\n", CAPA_PIPELINING, *LOGON[1:], *PIPELINED_LISTING)
        + bytes([MARK, 0b1010]) + pieces(b"+OK\r\n+OK deleted\r\n+OK deleted\r\n", b"+OK bye\r\n"),
        "pipelined-in-pieces": start(AUTO | CONSENT_STORED) + pieces(b"+OK ready\r\n", CAPA_PIPELINING, *LOGON[1:])
        + pieces(b"".join(PIPELINED_LISTING), size=5) + bytes([MARK, 0xFF]) + pieces(b"+OK\r\n+OK\r\n-ERR no\r\n"),
        "pipelined-surplus": start(AUTO | CONSENT_STORED) + pieces(b"+OK ready\r\n", CAPA_PIPELINING, *LOGON[1:], *PIPELINED_LISTING)
        + bytes([MARK, 0b10]) + pieces(b"+OK\r\n+OK\r\n+OK\r\n"),
        "implicit": start(IMPLICIT) + bytes([HANDSHAKE]) + pieces(*LOGON, *LISTING),
        "certificate-refused": start(IMPLICIT, 0b1) + bytes([CERT, EVENT_LOOP, RESTART, HANDSHAKE]) + pieces(*LOGON, *LISTING),
        "certificate-changed": start(IMPLICIT | PINNED) + bytes([CERT, EVENT_LOOP, RESTART, HANDSHAKE])
        + pieces(*LOGON, *LISTING),
        # Replies that end in a bare LF end there, and so does the engine's reading of them.
        "bare-lf-new-logon": start(NONE) + pieces(b"+OK ready\n", b"+OK\n", b"+OK\n", UIDL_IDS, b"+OK 1 120\n", TOP1,
                                                 b"+OK 2 2000\r\n", TOP2, b"-ERR no\n")
        + bytes([DROP, MARK, 0b110]) + pieces(b"+OK ready\n", b"+OK\n", b"+OK\n", b"+OK\r\n1 id-zwei\r\n.\r\n",
                                               b"+OK\r\n1 2000\r\n.\r\n", b"+OK\n", b"+OK bye\n"),
        # The new logon's LIST status line ends in a bare LF: its lines still count.
        "bare-lf-list-status": start(NONE) + pieces(*LOGON, *LISTING) + bytes([DROP, MARK, 0b110])
        + pieces(*LOGON, b"+OK\r\n1 id-zwei\r\n.\r\n", b"+OK\xec\n1 2000\r\n.\r\n", b"+OK\n", b"+OK bye\n"),
        # Clear text only with the user's consent, given now or stored, and
        # never to a server that encrypted before.
        "consent-given": start(AUTO, 0b1) + pieces(b"+OK ready\r\n", CAPA_PLAIN) + bytes([EVENT_LOOP])
        + pieces(*LOGON[1:], *LISTING),
        "consent-refused": start(AUTO) + pieces(b"+OK ready\r\n", CAPA_PLAIN) + bytes([EVENT_LOOP]) + pieces(*LOGON[1:]),
        "text-before-consent": start(AUTO, 0b1) + pieces(b"+OK ready\r\n", CAPA_PLAIN, b"+OK\r\n") + bytes([EVENT_LOOP]),
        "consent-stored": start(AUTO | CONSENT_STORED | PORT_1110) + pieces(b"+OK ready\r\n", CAPA_PLAIN, *LOGON[1:], *LISTING)
        + bytes([OTHER_PORT]) + pieces(b"+OK ready\r\n", CAPA_PLAIN) + bytes([EVENT_LOOP]) + pieces(*LOGON[1:]),
        "known-to-encrypt": start(AUTO | KNOWN_TO_ENCRYPT | CONSENT_STORED, 0xFF) + pieces(b"+OK ready\r\n", CAPA_PLAIN)
        + bytes([EVENT_LOOP]) + pieces(*LOGON[1:]),
        "stls-then-plain": start(AUTO | STORE_READ_ONLY, 0xFF) + pieces(b"+OK ready\r\n", CAPA_STLS, b"-ERR not now\r\n")
        + bytes([EVENT_LOOP, RESTART]) + pieces(b"+OK ready\r\n", CAPA_PLAIN) + bytes([EVENT_LOOP]) + pieces(*LOGON[1:]),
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
