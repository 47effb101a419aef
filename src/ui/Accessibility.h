#pragma once

// What assistive technology learns of the program's own widgets: the main
// window is a window with its title, and the protocol log a read-only
// multi-line text whose characters, lines and selection a screen reader can
// read. Installed once per process, before the first window is shown.
void InstallAccessibleInterfaces();
