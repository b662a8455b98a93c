#include "console/line_index.h"

#include <algorithm>

namespace varnel {

void LineIndex::Add(std::uint64_t bytes, unsigned marks) {
  // A new block when this one is full or the line would take it past its size:
  // a long line then stands alone, so reading a block never reads more than
  // kBlockBytes besides the one line asked for.
  const bool fresh = starts_.empty() || lines_ - starts_.back().line >= kBlockLines ||
                     bytes_ - starts_.back().offset + bytes > kBlockBytes;
  if (fresh) starts_.push_back({lines_, bytes_, 0});
  starts_.back().marks |= marks;
  ++lines_;
  bytes_ += bytes;
}

LineIndex::Block LineIndex::At(std::size_t block) const {
  const Start& start = starts_[block];
  const bool last = block + 1 == starts_.size();
  return {start.line, last ? lines_ : starts_[block + 1].line, start.offset,
          last ? bytes_ : starts_[block + 1].offset, start.marks};
}

std::size_t LineIndex::BlockOf(std::uint64_t line) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), line,
                                      [](std::uint64_t n, const Start& s) { return n < s.line; });
  return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

}  // namespace varnel
