#include "app/fake_env.h"

namespace varnel::testing {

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
