// Numbers in the text files of a level: a level's coordinates, an entity's
// origin, a pointfile's points. Read the same whatever the system's locale.
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace varnel::map {

// The largest coordinate taken: far beyond any level, near enough that sums of
// coordinates stay exact to a fraction of a unit.
inline constexpr double kMaxCoordinate = 1e6;

// The whole text as a finite decimal number ("12", "-0.5", "1e3"); nothing otherwise.
inline std::optional<double> ParseNumber(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

inline bool IsNumber(std::string_view text) {
  return ParseNumber(text).has_value();
}

// The numbers of a text, split at blanks; empty when any part is not one.
inline std::vector<double> ParseNumbers(std::string_view text) {
  std::vector<double> numbers;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t\r", at);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find_first_of(" \t\r", start);
    if (end == std::string_view::npos) end = text.size();
    const std::optional<double> n = ParseNumber(text.substr(start, end - start));
    if (!n) return {};
    numbers.push_back(*n);
    at = end;
  }
  return numbers;
}

}  // namespace varnel::map
