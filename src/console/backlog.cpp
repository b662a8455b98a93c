#include "console/backlog.h"

#include <algorithm>

namespace varnel {

Backlog::Backlog(std::size_t memory_limit) : memory_limit_(memory_limit) {}

Backlog::~Backlog() {
  if (file_) std::fclose(file_);  // the file has no name: closing removes it
}

void Backlog::Write(std::string_view bytes) {
  if (file_read_ < file_end_ && Spill(bytes)) return;  // behind bytes on disk: after them
  if (memory_.capacity() < memory_limit_) memory_.reserve(memory_limit_ + (std::size_t{1} << 20));
  memory_.append(bytes);
  // The reader is far behind: the bytes it has not read join the backlog on disk.
  // The memory is kept for later, so it is not faulted in again.
  if (memory_.size() > memory_limit_ && Spill(std::string_view(memory_).substr(memory_read_))) {
    memory_.clear();
    memory_read_ = 0;
  }
}

bool Backlog::Spill(std::string_view bytes) {
  if (file_failed_) return false;
  if (!file_) file_ = std::tmpfile();
  if (!file_ || std::fseek(file_, static_cast<long>(file_end_), SEEK_SET) != 0 ||
      std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() ||
      std::fflush(file_) != 0) {
    // A full or missing temporary folder must not lose the output: it stays in
    // memory. What a failed write left lies past file_end_ and is never read.
    file_failed_ = true;
    return false;
  }
  file_end_ += bytes.size();
  return true;
}

void Backlog::Take(std::size_t max, std::string& out) {
  if (file_read_ < file_end_) {
    out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(max, file_end_ - file_read_)));
    if (std::fseek(file_, static_cast<long>(file_read_), SEEK_SET) != 0 ||
        std::fread(out.data(), 1, out.size(), file_) != out.size())
      out.assign(out.size(), '?');  // the disk failed us: keep the byte count true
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
