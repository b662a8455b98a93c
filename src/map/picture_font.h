// The font of the pictures drawn without a display.
#pragma once

#include <cstdint>

namespace varnel::map {

inline constexpr int kGlyphWidth = 6;
inline constexpr int kGlyphHeight = 13;

// The 13 rows of a character's cell, the leftmost pixel in bit 5 of each;
// characters outside printable ASCII draw as "?".
const std::uint8_t* Glyph(char c);

}  // namespace varnel::map
