#pragma once

// Where a window of `windowExtent` starts so that it is centred on a screen of
// `screenExtent`: half the difference, the remainder dropped toward zero, so a
// window larger than the screen gets a negative position.
constexpr int CenteredPosition(int screenExtent, int windowExtent)
{
    return (screenExtent - windowExtent) / 2;
}
