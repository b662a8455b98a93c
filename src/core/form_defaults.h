// The values the window's controls hold when it is created, beyond the rule that
// every check box is unchecked and every edit, list and editor empty.
#pragma once

#include <span>
#include <string_view>

#include "core/controls.h"

namespace varnel {

// Check boxes checked and latching buttons down at creation.
std::span<const std::string_view> ControlsOnByDefault();
inline constexpr int kDefaultTimerMinutes = 5;
// The range of the minutes spinner.
inline constexpr int kTimerMinMinutes = 1;
inline constexpr int kTimerMaxMinutes = 60;
// The timer's interval for the spinner's minutes.
constexpr int MinutesToMilliseconds(int minutes) {
  return minutes * 60000;
}

// Puts those values into a fresh set of controls.
void ApplyFormDefaults(Controls& ui);

}  // namespace varnel
