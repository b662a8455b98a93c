#include "app/font_warmup.h"

#if defined(__unix__) && !defined(__APPLE__)
#include <dlfcn.h>
#endif

std::thread WarmUpFonts() {
#if defined(__unix__) && !defined(__APPLE__)
  // Qt's font database starts by loading fontconfig's configuration and font
  // list, a fifth of the work to the window on screen. fontconfig keeps it for the
  // process, so a load done here is the one Qt then finds. The library is the one
  // Qt's platform plugin links, opened by name so the build needs no headers of
  // its own for it.
  return std::thread([] {
    void* library = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    using InitFunction = int (*)();
    if (auto init = reinterpret_cast<InitFunction>(::dlsym(library, "FcInit"))) init();
    ::dlclose(library);
  });
#else
  return std::thread([] {});
#endif
}
