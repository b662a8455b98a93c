#include "map/level_history.h"

#include <charconv>
#include <ctime>

namespace varnel::map {

namespace {

constexpr std::string_view kHeading = "# VARNEL: the level's figures, one compile a line";
constexpr std::size_t kMaxLine = 4096;  // longer lines are no line of ours

bool IsDateTime(std::string_view date, std::string_view time) {
  const auto shaped = [](std::string_view text, std::string_view shape) {
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const bool digit = text[i] >= '0' && text[i] <= '9';
      if (shape[i] == '9' ? !digit : text[i] != shape[i]) return false;
    }
    return true;
  };
  return shaped(date, "9999-99-99") && shaped(time, "99:99:99");
}

bool IsName(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

// The words of a line, split at spaces and tabs.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    std::size_t end = line.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

// Reads one line; an empty text on success, else what is wrong with it.
std::string ReadLine(std::string_view line, Compile& compile) {
  if (line.size() > kMaxLine) return "the line is " + std::to_string(line.size()) + " bytes long";
  const std::vector<std::string_view> words = Words(line);
  if (words.size() < 2 || !IsDateTime(words[0], words[1]))
    return "it does not begin with the date and time of a compile";
  compile.when = std::string(words[0]) + ' ' + std::string(words[1]);
  for (std::size_t i = 2; i < words.size(); ++i) {
    const std::string_view word = words[i];
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    std::int64_t figure = 0;
    const std::string_view number =
        equals == std::string_view::npos ? std::string_view() : word.substr(equals + 1);
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), figure);
    if (!IsName(name) || number.empty() || error != std::errc() ||
        end != number.data() + number.size() || figure < 0)
      return "\"" + std::string(word.substr(0, 40)) + "\" is no name=figure";
    compile.figures[std::string(name)] = figure;
  }
  return {};
}

// The text's lines without their line ends, split at LF (a CR before it goes too).
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

const std::int64_t* History::Last(std::string_view name) const {
  for (auto c = compiles.rbegin(); c != compiles.rend(); ++c) {
    const auto found = c->figures.find(name);
    if (found != c->figures.end()) return &found->second;
  }
  return nullptr;
}

const std::int64_t* History::Best(std::string_view name) const {
  const std::int64_t* best = nullptr;
  for (const Compile& c : compiles) {
    const auto found = c.figures.find(name);
    // Nothing of a kind is what a compile did not build (the light of one
    // without RAD, say), not a figure to do better than.
    if (found != c.figures.end() && found->second != 0 && (!best || found->second < *best))
      best = &found->second;
  }
  return best;
}

History ReadHistory(std::string_view text) {
  History history;
  const std::vector<std::string_view> lines = Lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.starts_with('#')) continue;
    Compile compile;
    const std::string problem = ReadLine(line, compile);
    if (problem.empty())
      history.compiles.push_back(std::move(compile));
    else
      history.problems.push_back("line " + std::to_string(i + 1) + ": " + problem);
  }
  return history;
}

std::string HistoryLine(const Compile& compile) {
  std::string line = compile.when;
  for (const auto& [name, figure] : compile.figures)
    line += ' ' + name + '=' + std::to_string(figure);
  return line;
}

std::string AddToHistory(std::string_view text, const Compile& compile) {
  return AddToHistory(text, compile, kHeading);
}

std::string AddToHistory(std::string_view text, const Compile& compile, std::string_view heading) {
  std::vector<std::string_view> lines = Lines(text);
  if (lines.empty() || lines.front() != heading) lines.insert(lines.begin(), heading);
  const std::string added = HistoryLine(compile);
  lines.push_back(added);
  // The heading stays; the oldest compiles after it make room.
  const std::size_t drop = lines.size() > kHistoryLines ? lines.size() - kHistoryLines : 0;
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0 && i <= drop) continue;
    out.append(lines[i]);
    out += '\n';
  }
  return out;
}

std::string NowText() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  char text[32] = "1970-01-01 00:00:00";
  if (local) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
  return text;
}

}  // namespace varnel::map
