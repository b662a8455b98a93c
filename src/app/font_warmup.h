// Start-up: the system's font configuration is read on a second thread while Qt
// connects to the display, instead of on the first caption drawn.
#pragma once

#include <thread>

// Starts reading the font configuration where the system has fontconfig (Linux
// and other Unix desktops); elsewhere, and when the library is not found, the
// returned thread does nothing. Join it before the window is built.
std::thread WarmUpFonts();
