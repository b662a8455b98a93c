// The Windows command-line splitter: the arguments it finds, quoted as a Windows
// program's caller quotes them, split again into the same arguments.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "compile/batch_script.h"

namespace {

// One argument quoted so the Windows run-time gives it back unchanged.
std::string Quoted(const std::string& arg) {
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');  // before the closing quote
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> args = varnel::SplitCommandLine(text);
  std::string joined;
  for (const std::string& arg : args) joined += (joined.empty() ? "" : " ") + Quoted(arg);
  if (varnel::SplitCommandLine(joined) != args) std::abort();
  return 0;
}
