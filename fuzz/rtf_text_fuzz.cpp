// The rich-text reader: any bytes give text, never more bytes than came in, and
// text without any rich-text mark comes out as it is, less its line ends.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/rtf_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  (void)varnel::LooksLikeRtf(bytes);
  const std::string text = varnel::RtfToPlainText(bytes);
  if (text.size() > bytes.size()) std::abort();
  if (bytes.find_first_of("\\{}") == std::string::npos) {
    std::string plain;
    for (char c : bytes)
      if (c != '\r' && c != '\n') plain += c;
    if (text != plain) std::abort();
  }
  return 0;
}
