// A WAD texture file's directory: the names of the textures it holds. Reads any
// bytes; a file that is no WAD, or whose directory lies outside it, is refused
// with a WadError naming the fault.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::map {

class WadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The names of the file's entries ("WAD3" or "WAD2"), in directory order.
std::vector<std::string> ReadWadNames(std::string_view bytes);

}  // namespace varnel::map
