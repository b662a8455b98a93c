// The desktops of Linux keep no association that names an editor's folder.
#include "platform/level_editors.h"

namespace platform {

std::vector<std::string> LevelEditorPrograms() {
  return {};
}

}  // namespace platform
