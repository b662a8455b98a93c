#include "app/memory_controls.h"

#include <algorithm>

#include "app/form_binding.h"

namespace varnel {

MemoryControls::MemoryControls() {
  ApplyFormDefaults(*this);
}

namespace {
template <class Map, class T>
T Get(const Map& map, std::string_view name, T fallback) {
  auto it = map.find(name);
  return it == map.end() ? fallback : it->second;
}
}  // namespace

bool MemoryControls::Checked(std::string_view name) const {
  return Get(checked_, name, false);
}
void MemoryControls::SetChecked(std::string_view name, bool value) {
  checked_[std::string(name)] = value;
}
std::string MemoryControls::Text(std::string_view name) const {
  return Get(text_, name, std::string());
}
void MemoryControls::SetText(std::string_view name, const std::string& text) {
  text_[std::string(name)] = text;
}

// The spinner udVCTimer is bound to edVCTimer, as in the window: it reads the
// number in the edit, brought into 1 to 60, and keeps its last good value when the
// edit holds no number.
int MemoryControls::Position(std::string_view) const {
  try {
    last_position_ = std::clamp(std::stoi(Text("edVCTimer")), kTimerMinMinutes, kTimerMaxMinutes);
  } catch (...) {
  }
  return last_position_;
}
void MemoryControls::SetPosition(std::string_view, int value) {
  last_position_ = std::clamp(value, kTimerMinMinutes, kTimerMaxMinutes);
  SetText("edVCTimer", std::to_string(last_position_));
}

std::vector<std::string> MemoryControls::Items(std::string_view name) const {
  return Get(items_, name, std::vector<std::string>());
}
void MemoryControls::SetItems(std::string_view name, const std::vector<std::string>& items) {
  items_[std::string(name)] = items;
  index_[std::string(name)] = -1;
}
int MemoryControls::ItemIndex(std::string_view name) const {
  return Get(index_, name, -1);
}
void MemoryControls::SetItemIndex(std::string_view name, int index) {
  const int count = static_cast<int>(Items(name).size());
  index_[std::string(name)] = index >= 0 && index < count ? index : -1;
}
bool MemoryControls::Enabled(std::string_view name) const {
  return Get(enabled_, name, true);
}
void MemoryControls::SetEnabled(std::string_view name, bool value) {
  enabled_[std::string(name)] = value;
}

}  // namespace varnel
