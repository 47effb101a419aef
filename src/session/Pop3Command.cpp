/*
 * Renders a command line for the log, hiding any password or secret part.
 */
#include "Pop3Command.h"

QByteArray LoggedCommand(const QByteArray& line, qsizetype hiddenFrom)
{
    if (hiddenFrom >= 0)
        return line.left(hiddenFrom) + "<hidden>\r\n";
    if (line.left(4).toLower() == "pass")
        return "PASS <hidden>\r\n";
    return line;
}
