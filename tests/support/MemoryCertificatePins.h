/*
 * Stores certificate pins in memory under "host:port" keys, with the host used exactly as given.
 * Setting writable to false makes PinCertificate refuse to store and return false.
 */
#pragma once

#include "session/CertificatePins.h"

#include <QMap>

// Trusted certificates kept in memory, by "host:port".
class MemoryCertificatePins : public CertificatePins
{
public:
    QByteArray PinnedCertificate(const QString& host, quint16 port) const override { return pins.value(Key(host, port)); }
    bool PinCertificate(const QString& host, quint16 port, const QByteArray& sha256Hex) override
    {
        // A refused write leaves the existing pins unchanged.
        if (!writable)
            return false;
        pins.insert(Key(host, port), sha256Hex);
        return true;
    }
    static QString Key(const QString& host, quint16 port) { return host + QLatin1Char(':') + QString::number(port); }

    QMap<QString, QByteArray> pins;
    bool writable = true;
};
