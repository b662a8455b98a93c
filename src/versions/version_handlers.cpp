// The version store and its list, taking versions, roll-back, delete, clear and
// opening a level in the editor.
#include "core/form_logic.h"

namespace varnel {

std::int64_t FormLogic::MapFileAge() const {
  return 0;
}
std::string FormLogic::MapVersionFolder() const {
  return {};
}
void FormLogic::RefreshVersionList() {}
void FormLogic::EnableVersionControls() {}
void FormLogic::CopyFileReporting(const std::string&, const std::string&) {}
void FormLogic::btnVCClick() {}
void FormLogic::edMAPExit() {}
void FormLogic::btnVCRefreshClick() {}
void FormLogic::btnVCUpdateClick() {}
void FormLogic::btnVCAutoClick() {}
void FormLogic::edVCTimerChange() {}
void FormLogic::timerVCTimer() {}
void FormLogic::btnVCRollbackClick() {}
void FormLogic::btnVCDeleteClick() {}
void FormLogic::btnVCClearClick() {}
void FormLogic::btnWorldcraftClick() {}
void FormLogic::listFileDblClick() {}

}  // namespace varnel
