#pragma once

#include <QString>

struct SessionAccount;

constexpr qint32 DefaultPop3Port = 110;

// Splits a server entry "host" or "host:port" at its first colon into
// ServerName and ServerPort. A missing port, or one outside 1..32767, gives 110.
void SplitServerPort(const QString& entry, SessionAccount& account);
