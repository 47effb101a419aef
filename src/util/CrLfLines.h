#pragma once

#include <QByteArrayView>
#include <QStringView>

// Calls `visit` with every line of `text` split at CR LF, exactly the parts
// that QStringView::split(u"\r\n") gives (a lone CR or LF stays in its line;
// what follows the last CR LF is the last part, possibly empty), without
// building a list: this runs for every line of every TOP reply.
template <typename Visit>
void ForEachCrLfLine(QStringView text, Visit&& visit)
{
    qsizetype start = 0;
    for (qsizetype lineFeed = text.indexOf(u'\n'); lineFeed >= 0; lineFeed = text.indexOf(u'\n', lineFeed + 1)) {
        if (lineFeed > start && text[lineFeed - 1] == u'\r') {
            visit(text.mid(start, lineFeed - 1 - start));
            start = lineFeed + 1;
        }
    }
    visit(text.mid(start));
}

// The same over bytes as they came, before they are decoded: CR and LF are
// the same bytes in every encoding a server may use.
template <typename Visit>
void ForEachCrLfLine(QByteArrayView bytes, Visit&& visit)
{
    qsizetype start = 0;
    for (qsizetype lineFeed = bytes.indexOf('\n'); lineFeed >= 0; lineFeed = bytes.indexOf('\n', lineFeed + 1)) {
        if (lineFeed > start && bytes[lineFeed - 1] == '\r') {
            visit(bytes.sliced(start, lineFeed - 1 - start));
            start = lineFeed + 1;
        }
    }
    visit(bytes.sliced(start));
}
