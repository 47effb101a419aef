#pragma once

#include <QtGlobal>

// Add or subtract 1 on a 32-bit counter of the session engine. At the ends of
// the range the value stays where it is instead of wrapping around.
void IncrementValue(qint32& value);
void DecrementValue(qint32& value);
