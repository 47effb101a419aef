#pragma once

#include <QString>
#include <QStringView>

// A message's identity by its header, for when its unique id (UIDL) is no
// longer known to the server: Message-ID, From, Date and Subject as sent,
// unfolded, in one text that two messages share only when all four are
// equal. Empty when the header has no Message-ID: without one, two copies of
// a message would be indistinguishable, and no such message is identified
// by its header.
QString HeaderIdentityKey(QStringView topReply);
