#include "console/backlog.h"

#include <algorithm>

namespace varnel {

Backlog::Backlog(std::size_t memory_limit)
    : memory_limit_(memory_limit), memory_(TouchedRoom(memory_limit + kRoomPastBound)) {}

void Backlog::Write(std::string_view bytes) {
  if (file_read_ < file_end_ && Spill(bytes)) return;  // behind bytes on disk: after them
  memory_.append(bytes);
  // The reader is far behind: the bytes it has not read join the backlog on disk.
  if (memory_.size() > memory_limit_ && Spill(std::string_view(memory_).substr(memory_read_))) {
    memory_.clear();
    memory_read_ = 0;
  }
}

bool Backlog::Spill(std::string_view bytes) {
  // Without a file to be had, everything stays in memory.
  if (!file_.Write(file_end_, bytes)) return false;
  file_end_ += bytes.size();
  return true;
}

void Backlog::Take(std::size_t max, std::string& out) {
  if (file_read_ < file_end_) {
    out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(max, file_end_ - file_read_)));
    file_.Read(file_read_, out);
    file_read_ += out.size();
    if (file_read_ == file_end_) file_read_ = file_end_ = 0;  // caught up: the file starts over
    return;
  }
  const std::size_t count = std::min(max, memory_.size() - memory_read_);
  out.assign(memory_, memory_read_, count);
  memory_read_ += count;
  if (memory_read_ == memory_.size()) {
    memory_.clear();
    memory_read_ = 0;
  }
}

}  // namespace varnel
