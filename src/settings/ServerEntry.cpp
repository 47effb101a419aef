#include "ServerEntry.h"

#include "session/Pop3Session.h"
#include "util/ReadNumber.h"

void SplitServerPort(const QString& entry, SessionAccount& account)
{
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        account.ServerName = entry;
        account.ServerPort = DefaultPop3Port;
        return;
    }
    account.ServerName = entry.left(colon);
    const auto port = RoundToInt32(ReadNumber(QStringView(entry).mid(colon + 1)));
    account.ServerPort = (port && *port >= 1 && *port <= 32767) ? *port : DefaultPop3Port;
}
