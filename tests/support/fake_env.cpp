#include "support/fake_env.h"

#include <algorithm>

#include "core/form_defaults.h"

namespace varnel::testing {

FakeControls::FakeControls() {
  ApplyFormDefaults(*this);
}

namespace {
template <class Map, class T>
T Get(const Map& map, std::string_view name, T fallback) {
  auto it = map.find(name);
  return it == map.end() ? fallback : it->second;
}
}  // namespace

bool FakeControls::Checked(std::string_view name) const {
  return Get(checked_, name, false);
}
void FakeControls::SetChecked(std::string_view name, bool value) {
  checked_[std::string(name)] = value;
}
std::string FakeControls::Text(std::string_view name) const {
  return Get(text_, name, std::string());
}
void FakeControls::SetText(std::string_view name, const std::string& text) {
  text_[std::string(name)] = text;
}

// The spinner udVCTimer is bound to edVCTimer, as in the window: it reads the
// number in the edit, brought into 1 to 60, and keeps its last good value when the
// edit holds no number.
int FakeControls::Position(std::string_view) const {
  try {
    last_position_ = std::clamp(std::stoi(Text("edVCTimer")), kTimerMinMinutes, kTimerMaxMinutes);
  } catch (...) {
  }
  return last_position_;
}
void FakeControls::SetPosition(std::string_view, int value) {
  last_position_ = std::clamp(value, kTimerMinMinutes, kTimerMaxMinutes);
  SetText("edVCTimer", std::to_string(last_position_));
}

std::vector<std::string> FakeControls::Items(std::string_view name) const {
  return Get(items_, name, std::vector<std::string>());
}
void FakeControls::SetItems(std::string_view name, const std::vector<std::string>& items) {
  items_[std::string(name)] = items;
  index_[std::string(name)] = -1;
}
int FakeControls::ItemIndex(std::string_view name) const {
  return Get(index_, name, -1);
}
void FakeControls::SetItemIndex(std::string_view name, int index) {
  const int count = static_cast<int>(Items(name).size());
  index_[std::string(name)] = index >= 0 && index < count ? index : -1;
}
bool FakeControls::Enabled(std::string_view name) const {
  return Get(enabled_, name, true);
}
void FakeControls::SetEnabled(std::string_view name, bool value) {
  enabled_[std::string(name)] = value;
}

bool FakePrompts::ConfirmOkCancel(const std::string& text, const std::string& caption) {
  questions.push_back(caption + ": " + text);
  if (while_asking) while_asking();
  if (answers.empty()) return true;
  bool answer = answers.front();
  answers.pop_front();
  return answer;
}

std::optional<std::string> FakeDialogs::Answer(Call call) {
  calls.push_back(std::move(call));
  if (answers.empty()) return std::nullopt;
  auto answer = answers.front();
  answers.pop_front();
  return answer;
}

std::optional<std::string> FakeDialogs::OpenFile(const std::string& title, int filter_index) {
  return Answer({"open", title, filter_index});
}
std::optional<std::string> FakeDialogs::SaveFile(const std::string& title, int filter_index) {
  return Answer({"save", title, filter_index});
}
std::optional<std::string> FakeDialogs::PickFolder() {
  return Answer({"folder", "", 0});
}
std::optional<std::string> FakeDialogs::AskStoredSettingsName() {
  return Answer({"name", "", 0});
}

}  // namespace varnel::testing
