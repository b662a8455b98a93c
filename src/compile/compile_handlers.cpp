// COMPILE and HALF-LIFE.
#include "core/form_logic.h"

namespace varnel {

void FormLogic::btnCompileClick() {}

void FormLogic::btnHalfLifeClick() {}

}  // namespace varnel
