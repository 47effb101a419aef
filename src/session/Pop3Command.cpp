#include "Pop3Command.h"

QByteArray LoggedCommand(const QByteArray& line)
{
    if (line.left(4).toLower() == "pass")
        return "PASS <hidden>\r\n";
    return line;
}
