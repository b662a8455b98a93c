// VARNEL's icon, which every window shows: the main window, its dialogs and the
// compile console.
#pragma once

#include <QIcon>

// The icon in each of its sizes, from the "appicon" resource.
QIcon VarnelIcon();
// Makes it the icon of every window of the application; called once after the
// application object is made.
void SetApplicationIcon();
