// What the core needs from the desktop: a browser for help pages, a text editor for logs and
// data files, a box for warnings and one for the failures of a model library. Installed once at
// start-up of the desktop program.
#pragma once

void InstallDesktopHooks();
