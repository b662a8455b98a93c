// The names of the temporary files a save writes beside the file it replaces,
// shared by both systems' file calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::detail {

// target + ".varnel-save-<process>-<serial>". A very long file name is left out,
// so the temporary name still fits the file system's limit.
std::string TemporaryName(const std::string& target, long long process, unsigned serial);

// For the name (without folder) of such a temporary file: the process that wrote
// it, or 0 when the name carries none (one left by an older VARNEL). Nothing for
// any other name.
std::optional<long long> TemporaryOwner(std::string_view name);

}  // namespace platform::detail
