// PNG files from pictures of few colours, without a compression library: the
// pixels are palette indices, each row stored as its difference from the row
// above, and runs of equal bytes packed with deflate's fixed codes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace varnel::map {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;                  // width * height palette indices
  std::vector<std::array<std::uint8_t, 3>> palette;  // red, green, blue; 256 at most
};

// The bytes of a PNG file of the picture.
std::string EncodePng(const IndexedImage& image);

// CRC-32 as PNG chunks and zip files use it.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

}  // namespace varnel::map
