// Where the lines of an OutputLog start, kept sparsely so that a run of any
// length is indexed in little memory: the lines are grouped in blocks (up to
// kBlockLines lines and kBlockBytes bytes, or one longer line alone), and only
// each block's first line, its offset and the marks of its lines are kept. A
// line is found by reading its block back from the log.
#pragma once

#include <cstdint>
#include <vector>

namespace varnel {

class LineIndex {
 public:
  static constexpr std::uint64_t kBlockLines = 1024;
  static constexpr std::uint64_t kBlockBytes = std::uint64_t{64} << 10;

  struct Block {
    std::uint64_t first_line = 0;
    std::uint64_t end_line = 0;  // past its last line
    std::uint64_t begin = 0;     // offset of its first byte
    std::uint64_t end = 0;       // past its last byte
    unsigned marks = 0;          // the marks of its lines, together
  };

  // Adds the next line, `bytes` long with its line end, with `marks` (bits the
  // caller gives meaning to).
  void Add(std::uint64_t bytes, unsigned marks);
  std::uint64_t lines() const { return lines_; }
  std::size_t blocks() const { return starts_.size(); }
  Block At(std::size_t block) const;
  // The block that holds `line`; `line` must be below lines().
  std::size_t BlockOf(std::uint64_t line) const;

 private:
  struct Start {
    std::uint64_t line;
    std::uint64_t offset;
    unsigned marks;
  };
  std::vector<Start> starts_;
  std::uint64_t lines_ = 0;
  std::uint64_t bytes_ = 0;
};

}  // namespace varnel
