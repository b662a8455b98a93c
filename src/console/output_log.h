// The whole output of a run, kept for saving and for showing one step's part:
// the newest bytes in memory, everything before them in an unnamed temporary
// file, so a run that prints without end keeps its memory bounded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/spill_file.h"

namespace varnel {

class OutputLog {
 public:
  // Past `memory_limit` bytes in memory, they move to the file.
  explicit OutputLog(std::size_t memory_limit = std::size_t{1} << 20);
  OutputLog(const OutputLog&) = delete;
  OutputLog& operator=(const OutputLog&) = delete;

  void Append(std::string_view text);
  // Bytes appended so far: the offsets Read takes.
  std::uint64_t size() const { return on_disk_ + memory_.size(); }
  // True once some of the output lives in the file.
  bool spilled() const { return on_disk_ > 0; }
  // The bytes from `from` up to `to` (both clipped to the log).
  std::string Read(std::uint64_t from, std::uint64_t to) const;
  // Writes the whole log and then `tail` to a file; throws platform::FileError
  // "Cannot create file ..." when it cannot.
  void SaveTo(const std::string& path, std::string_view tail = {}) const;

 private:
  std::size_t memory_limit_;
  SpillFile file_;
  std::uint64_t on_disk_ = 0;
  std::string memory_;
};

}  // namespace varnel
