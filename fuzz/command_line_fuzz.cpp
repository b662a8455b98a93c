// The Windows command-line splitter and joiner: the arguments the splitter finds,
// joined as a Windows program's caller joins them, split again into the same
// arguments.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "compile/batch_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> args = varnel::SplitCommandLine(text);
  if (varnel::SplitCommandLine(varnel::JoinCommandLine(args)) != args) std::abort();
  return 0;
}
