// The browse buttons and the two editors' open and save buttons.
#include "core/form_logic.h"

namespace varnel {

void FormLogic::btnMAPClick() {}
void FormLogic::btnBSPDirClick() {}
void FormLogic::btnToolsDirClick() {}
void FormLogic::btnHalfLifeExeClick() {}
void FormLogic::btnLightsClick() {}
void FormLogic::btnBATOpenClick() {}
void FormLogic::SpeedButton12Click() {}
void FormLogic::btnRADOpenClick() {}
void FormLogic::btnRADSaveClick() {}

}  // namespace varnel
