// The settings file, stored settings and the WAD list buttons.
#include "core/form_logic.h"
#include "platform/platform.h"

namespace varnel {

void FormLogic::SaveSettings(const std::string&) {}
void FormLogic::LoadSettings(const std::string&) {}
void FormLogic::btnZHLTClick() {}
void FormLogic::SaveStoredSettings(const std::string&) {}
void FormLogic::LoadStoredSettings(const std::string&) {}

void FormLogic::RefreshStoredSettingsList() {
  std::vector<std::string> names = platform::ListFiles(ProgramDir, "*.stg");
  ui_.SetItems("listSettings", names);
  ui_.SetItemIndex("listSettings", names.empty() ? -1 : 0);
}

std::string FormLogic::StoredSettingsFileName() const {
  return {};
}
void FormLogic::btnStoreClick() {}
void FormLogic::btnRetrieveClick() {}
void FormLogic::btnSetDelClick() {}
void FormLogic::btnWADAddClick() {}
void FormLogic::btnWADDelClick() {}

}  // namespace varnel
