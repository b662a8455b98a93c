// The tools' message matcher and the watch that counts problems: any output
// matches at most its row, and a row found for a line matches that line again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compile/compile_watch.h"
#include "compile/tool_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    // What follows a progress counter is the end of the line itself.
    const std::string_view rest = varnel::AfterCounter(line);
    if (rest.data() + rest.size() != line.data() + line.size()) std::abort();
    if (const auto match = varnel::MatchToolMessage(line)) {
      varnel::MessagePlace place;
      if (!varnel::MatchPattern(match->message->pattern, varnel::MessageText(line), place) ||
          !(place == match->place))
        std::abort();
      (void)match->place.Text();
    }
    start = end + 1;
  }
  varnel::CompileWatch watch({});
  watch.Output(text);
  watch.BatchFinished({});
  for (const varnel::Problem& p : watch.problems())
    if (p.count < 0 || p.lines.empty()) std::abort();
  return 0;
}
