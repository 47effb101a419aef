#pragma once

#include <QByteArray>
#include <QtGlobal>

// A message as the listing names it: its number in this session, the size
// LIST gave, and its unique id (empty when the server named none).
struct ListedMessage {
    qint32 number = 0;
    qint64 size = 0;
    QByteArray uniqueId;
};
