// Work that waits until a window is on screen, so that it never delays the
// window's first picture.
#pragma once

#include <QWidget>
#include <chrono>
#include <functional>

// Runs `work` once, queued after `window` has drawn itself for the first time
// (so that the picture reaches the screen first). With `at_latest`, it also runs
// when the window has not been drawn by then (started minimised, say). Nothing
// runs once the window is gone.
void AfterFirstPicture(QWidget* window, std::function<void()> work,
                       std::chrono::milliseconds at_latest = std::chrono::milliseconds::zero());
