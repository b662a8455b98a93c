// VARNEL's own button pictures.
#pragma once

#include <QIcon>

// One of VARNEL's own button pictures, built in (src/app/icons), by its file's
// base name: "open", "save", ... Built-in pictures spare the search of the
// desktop's icon theme that the style's standard icons start.
QIcon ButtonIcon(const char* name);
