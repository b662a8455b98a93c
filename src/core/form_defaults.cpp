#include "core/form_defaults.h"

namespace varnel {

namespace {
constexpr std::string_view kOn[] = {"btnQCSG",   "btnQBSP2", "btnVIS",    "btnQRAD",
                                    "btnGenBAT", "btnVC",    "btnVCAuto", "btnRUN"};
}

std::span<const std::string_view> ControlsOnByDefault() {
  return kOn;
}

void ApplyFormDefaults(Controls& ui) {
  for (auto name : kOn) ui.SetChecked(name, true);
  ui.SetPosition("udVCTimer", kDefaultTimerMinutes);
}

}  // namespace varnel
