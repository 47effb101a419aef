/*
 * Registers SessionFailure and its Kind for QVariant and QTest data tables, and gives QCOMPARE a
 * readable form for a failure; the two-argument arg() fills the server and its words into %2 and
 * %3.
 */
#pragma once

#include "session/SessionFailure.h"

#include <QMetaType>
#include <QTest>

Q_DECLARE_METATYPE(SessionFailure)
Q_DECLARE_METATYPE(SessionFailure::Kind)

// How a failure value reads when a comparison fails.
inline char* toString(const SessionFailure& failure)
{
    return QTest::toString(QStringLiteral("SessionFailure{kind %1, server \"%2\", words \"%3\", number %4, detail \"%5\"}")
                               .arg(int(failure.kind))
                               .arg(failure.server, failure.serverWords)
                               .arg(failure.number)
                               .arg(failure.detail));
}
