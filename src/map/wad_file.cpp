/*
 * Checks the header and the directory's bounds first, then copies a name from each 32-byte entry
 * without further bounds checks.
 */
#include "map/wad_file.h"

#include <cstdint>

namespace varnel::map {

namespace {
// Little-endian on any machine; the cast restores the sign, so FF FF FF FF gives -1.
std::int64_t I32(const unsigned char* p) {
  return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                   std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
}
}  // namespace

std::vector<std::string> ReadWadNames(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (size < 12)
    throw WadError("not a WAD file: " + std::to_string(size) + " bytes, less than its header");
  if (bytes.substr(0, 4) != "WAD3" && bytes.substr(0, 4) != "WAD2")
    throw WadError("not a WAD file: it begins with neither WAD3 nor WAD2");
  const std::int64_t count = I32(data + 4);
  const std::int64_t offset = I32(data + 8);
  constexpr std::int64_t kEntry = 32;
  if (count < 0)
    throw WadError("the WAD names a negative number of entries: " + std::to_string(count));
  // count is below 2^31, so count * 32 cannot overflow 64 bits. Two entries at offset 12 need 12 +
  // 64 = 76 bytes.
  if (offset < 0 || offset + count * kEntry > size)
    throw WadError("the WAD's directory of " + std::to_string(count) + " entries at offset " +
                   std::to_string(offset) + " runs past the end of its " + std::to_string(size) +
                   " bytes");
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    const unsigned char* name = data + offset + i * kEntry + 16;
    // A name that fills its 16 bytes has no zero after it, so the field's width ends the count
    // too.
    std::size_t length = 0;
    while (length < 16 && name[length] != 0) ++length;
    names.emplace_back(reinterpret_cast<const char*>(name), length);
  }
  return names;
}

}  // namespace varnel::map
