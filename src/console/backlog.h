// Bytes handed from one thread to another with no bound on how far the reader
// may fall behind and a bound on the memory it takes: the newest bytes in
// memory, an older backlog past `memory_limit` in an unnamed temporary file,
// which is emptied whenever the reader catches up. Not thread-safe: the caller
// guards it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/spill_file.h"

namespace varnel {

class Backlog {
 public:
  explicit Backlog(std::size_t memory_limit = std::size_t{1} << 20);
  Backlog(const Backlog&) = delete;
  Backlog& operator=(const Backlog&) = delete;

  void Write(std::string_view bytes);
  // Takes up to `max` of the oldest bytes into `out` (its room is kept for the
  // next); nothing only when none are left.
  void Take(std::size_t max, std::string& out);
  std::uint64_t size() const { return (file_end_ - file_read_) + (memory_.size() - memory_read_); }

 private:
  bool Spill(std::string_view bytes);  // appends to the file; false when it cannot

  std::size_t memory_limit_;
  std::string memory_;
  std::size_t memory_read_ = 0;
  SpillFile file_;
  std::uint64_t file_read_ = 0;
  std::uint64_t file_end_ = 0;
};

}  // namespace varnel
