// VARNEL's icon, which every window shows: the main window, its dialogs and the
// compile console.
#pragma once

#include <QIcon>
#include <QImage>
#include <future>

// The icon in each of its sizes, from the "appicon" resource.
QIcon VarnelIcon();
// Makes it the icon of every window of the application; called once after the
// application object is made.
void SetApplicationIcon();

// The same in two halves, so that the picture is read on another thread while
// the window is built: ReadIconLater starts reading it once the application
// object is made, SetApplicationIcon takes it before the first window is shown.
std::future<QImage> ReadIconLater();
void SetApplicationIcon(std::future<QImage> picture);
