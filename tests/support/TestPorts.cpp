/*
 * Tries up to 200 random ports from 20000 to 32767 and returns the first one localhost can listen
 * on, or 0.
 */
#include "TestPorts.h"

#include <QRandomGenerator>
#include <QTcpServer>

quint16 FreeProgramPort()
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = quint16(20000 + QRandomGenerator::global()->bounded(12768));
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
    return 0;
}
