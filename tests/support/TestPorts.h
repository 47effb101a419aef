#pragma once

#include <QtGlobal>

// A free port on 127.0.0.1 that the program accepts: it takes ports from 1
// to 32767 only, and Linux hands out its ephemeral ports from 32768 on.
quint16 FreeProgramPort();
