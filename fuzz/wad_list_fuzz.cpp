// The WAD list reader: one item per line end of any kind, no line end inside an
// item, and the items written out read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> items = platform::SplitLines(text);

  std::size_t line_ends = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
      ++line_ends;
  }
  const std::size_t last_end = text.find_last_of("\r\n");
  const bool text_after_last_end =
      last_end == std::string::npos ? !text.empty() : last_end + 1 < text.size();
  if (items.size() != line_ends + (text_after_last_end ? 1 : 0)) std::abort();

  for (const std::string& item : items)
    if (item.find_first_of("\r\n") != std::string::npos) std::abort();
  if (platform::SplitLines(platform::JoinLines(items)) != items) std::abort();
  return 0;
}
