// An unnamed temporary file that holds what does not fit in memory: bytes are
// written at an offset and read back from one, and the file goes when closed.
// It is made on the first write; after a write fails it takes no more, and its
// owner keeps its bytes in memory instead, so a full or missing temporary folder
// loses no output.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace varnel {

class SpillFile {
 public:
  SpillFile() = default;
  ~SpillFile();
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  // False when the bytes could not be written (now or before). What a failed
  // write left lies past what the owner counts as written and is never read.
  bool Write(std::uint64_t offset, std::string_view bytes);
  // Fills `out`, sized by the caller, from `offset`; with "?" when the disk
  // fails, so the offsets after it stay true.
  void Read(std::uint64_t offset, std::string& out) const;

 private:
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

// An empty string with room for `bytes`, every page of it touched: memory in
// front of a spill file is made once, before any output, and kept from one spill
// to the next, so none is first touched while a tool floods the output (which
// costs the tool too).
std::string TouchedRoom(std::size_t bytes);
// The room kept past a bound on memory, for what arrives at once (a long line).
constexpr std::size_t kRoomPastBound = std::size_t{1} << 20;

}  // namespace varnel
