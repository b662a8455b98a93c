// The figures of a level's past compiles, one compile a line of a small text
// file: the time, then "name=figure" for each limit's row,
//
//   2026-12-16 14:02:11 models=1 planes=120 ... AllocBlock=4 entities=11
//
// The file is only ever added to: a line that cannot be read (typed over,
// cut short) is kept as it is and told about, never lost.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::map {

struct Compile {
  std::string when;  // "YYYY-MM-DD HH:MM:SS", local time
  std::map<std::string, std::int64_t, std::less<>> figures;
};

struct History {
  std::vector<Compile> compiles;  // oldest first
  // The lines that could not be read: "line 3: \"planes=x\" is no figure".
  std::vector<std::string> problems;

  // The newest compile's figure of the row; nothing when none has it.
  const std::int64_t* Last(std::string_view name) const;
  // The lowest figure of the row over every compile kept, leaving out a zero (a
  // part that compile did not build); nothing when none has one.
  const std::int64_t* Best(std::string_view name) const;
};

// Reads the text of a history file. Never throws: what cannot be read is
// skipped and listed in `problems`.
History ReadHistory(std::string_view text);

// The text with one compile's line added at the end. The oldest lines go once
// the file holds kHistoryLines, so it stays small.
inline constexpr std::size_t kHistoryLines = 500;
std::string AddToHistory(std::string_view text, const Compile& compile);
// The same for another file of this shape, whose first line is `heading`.
std::string AddToHistory(std::string_view text, const Compile& compile, std::string_view heading);

// The file's line of one compile.
std::string HistoryLine(const Compile& compile);

// The local time now, as the history writes it.
std::string NowText();

}  // namespace varnel::map
