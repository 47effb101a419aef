/*
 * A step of one at the limits of qint32 leaves the value as it was.
 */
#include "Counters.h"

#include <limits>

void IncrementValue(qint32& value)
{
    if (value < std::numeric_limits<qint32>::max())
        ++value;
}

void DecrementValue(qint32& value)
{
    if (value > std::numeric_limits<qint32>::min())
        --value;
}
