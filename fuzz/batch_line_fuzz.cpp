// The batch runner's line parser: any line parses, and a program line's arguments
// are its parameter text split by the Windows rules.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compile/batch_runner.h"
#include "compile/batch_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& line : varnel::SplitBatchLines(text)) {
    const varnel::BatchLine parsed = varnel::ParseBatchLine(line);
    if (parsed.command == varnel::BatchCommand::kProgram &&
        parsed.arguments != varnel::SplitCommandLine(parsed.parameters))
      std::abort();
    (void)varnel::StepName(parsed);
  }
  return 0;
}
