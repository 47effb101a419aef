#include <gmime/gmime.h> // before Qt: glib uses "signals" as a name, Qt as a keyword

#include "GMimeLibrary.h"

#include <mutex>

void InitialiseGMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}
