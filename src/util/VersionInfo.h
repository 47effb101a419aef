#pragma once

#include <QString>

// " (V3.3.5)": the program's version as it stands after its name.
QString VersionText();

// The system's version packed as major in bits 24 to 31, minor in bits 16 to
// 23 and build in bits 0 to 15. Platform family 1 delivers it packed already.
quint32 PackOsVersion(quint32 major, quint32 minor, quint32 build, int platformFamily);
// This system: the running kernel's release, "6.1.76-..." giving 6, 1, 76.
quint32 OsVersionCode();
// "major.minor.build" of a packed version.
QString OsVersionText(quint32 code);
QString OsVersionText();
