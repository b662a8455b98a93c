/*
 * Holds back a compile until a level's file has been quiet for a while and reads as complete, and
 * keeps a second from starting while one runs. Changed restarts the quiet time, Due tells when it
 * ends, and Start then decides.
 */
#include "compile/save_queue.h"

#include <algorithm>

#include "platform/file_watch.h"

namespace varnel {

void SaveQueue::Changed(Clock::time_point now) {
  waiting_ = true;
  last_change_ = now;
}

bool SaveQueue::Start(Clock::time_point now, const std::function<bool()>& reads_whole) {
  if (!waiting_ || running_ || now - last_change_ < quiet_) return false;
  if (!reads_whole()) {
    // A half-written file stays waiting and gets another full quiet time before it is read again.
    last_change_ = now;
    return false;
  }
  // Cleared as the run starts, so a change during it sets the flag again and is not lost.
  waiting_ = false;
  running_ = true;
  return true;
}

std::optional<SaveQueue::Clock::time_point> SaveQueue::Due() const {
  if (!waiting_ || running_) return std::nullopt;
  return last_change_ + quiet_;
}

bool LevelTextWhole(std::string_view text) {
  int depth = 0;
  bool closed = false;  // the last token closed an entity
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      ++at;
    } else if (text.substr(at, 2) == "//") {
      at = std::min(text.find('\n', at), text.size());
    } else if (c == '"') {
      // A quoted string must end on its own line; braces and slashes inside it are skipped.
      const std::size_t end = text.find_first_of("\"\n", at + 1);
      if (end == std::string_view::npos || text[end] != '"') return false;
      at = end + 1;
      closed = false;
    } else {
      const std::size_t end = std::min(text.find_first_of(" \t\r\n\f\v", at), text.size());
      const std::string_view token = text.substr(at, end - at);
      // Inside a brush a "{" can only be a texture's name.
      if (token == "{" && depth < 2) ++depth;
      if (token == "}" && --depth < 0) return false;
      // "{ { } }" goes 1, 2, 1, 0 and ends closed; cut before the last brace it stays at 1.
      closed = token == "}" && depth == 0;
      at = end;
    }
  }
  return closed;
}

bool LevelReadsWhole(const std::string& map) {
  const std::optional<std::string> bytes = platform::ReadWhole(map);
  return bytes && LevelTextWhole(*bytes);
}

}  // namespace varnel
