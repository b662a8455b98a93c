#include "compile/save_queue.h"

#include "platform/file_watch.h"

namespace varnel {

void SaveQueue::Changed(Clock::time_point now) {
  waiting_ = true;
  last_change_ = now;
}

bool SaveQueue::Start(Clock::time_point now, const std::function<bool()>& reads_whole) {
  if (!waiting_ || running_ || now - last_change_ < quiet_) return false;
  if (!reads_whole()) {
    last_change_ = now;
    return false;
  }
  waiting_ = false;
  running_ = true;
  return true;
}

std::optional<SaveQueue::Clock::time_point> SaveQueue::Due() const {
  if (!waiting_ || running_) return std::nullopt;
  return last_change_ + quiet_;
}

bool LevelReadsWhole(const std::string& map) {
  const std::optional<std::string> bytes = platform::ReadWhole(map);
  if (!bytes) return false;
  const std::size_t last = bytes->find_last_not_of(" \t\r\n");
  return last != std::string::npos && (*bytes)[last] == '}';
}

}  // namespace varnel
