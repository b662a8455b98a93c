/*
 * Questions and dialog calls each go through one helper that records the call first and then takes
 * the front of the answer queue, so a test queues its answers in the order they will be asked for.
 * An empty queue accepts a question but cancels a dialog.
 */
#include "app/fake_env.h"

#include <stdexcept>

namespace varnel::testing {

bool FakePrompts::ConfirmOkCancel(const std::string& text, const std::string& caption) {
  return Take(caption, text).value_or(false);
}

std::optional<bool> FakePrompts::Take(const std::string& caption, const std::string& text) {
  questions.push_back(caption + ": " + text);
  // Runs before the queue is looked at, so the callback can still queue the answer to this
  // question; a question it raises itself takes the front answer first.
  if (while_asking) while_asking();
  if (answers.empty()) return true;
  const std::optional<bool> answer = answers.front();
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

std::optional<std::string> FakeDialogs::OpenFile(const std::string& title, int filter_index,
                                                 const std::string& start) {
  return Answer({"open", title, filter_index, start});
}
std::optional<std::string> FakeDialogs::SaveFile(const std::string& title, int filter_index) {
  return Answer({"save", title, filter_index, ""});
}
std::optional<std::string> FakeDialogs::PickFolder(const std::string& start) {
  return Answer({"folder", "", 0, start});
}
std::optional<std::string> FakeDialogs::AskStoredSettingsName() {
  return Answer({"name", "", 0, ""});
}

const OptionRow& Row(std::string_view setting) {
  // Splits at the first dot: "files.map" looks up key "map" in section "files".
  const std::size_t dot = setting.find('.');
  const OptionRow* row = dot == std::string_view::npos
                             ? nullptr
                             : FindOptionBySetting(setting.substr(0, dot), setting.substr(dot + 1));
  if (!row) throw std::logic_error("no option is kept under " + std::string(setting));
  return *row;
}

}  // namespace varnel::testing
