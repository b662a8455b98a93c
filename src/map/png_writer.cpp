#include "map/png_writer.h"

#include <algorithm>

namespace varnel::map {

namespace {

// Bits packed from the lowest bit of each byte up, as deflate reads them.
class BitWriter {
 public:
  void Bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
      if (used_ == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= static_cast<std::uint8_t>(1 << used_);
      used_ = (used_ + 1) % 8;
    }
  }
  // A Huffman code: its first bit is its highest.
  void Code(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bits((code >> i) & 1, 1);
  }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  int used_ = 0;
};

// A literal byte or a length symbol (256 to 287) in deflate's fixed code.
void FixedSymbol(BitWriter& out, int symbol) {
  if (symbol < 144)
    out.Code(0x30 + symbol, 8);
  else if (symbol < 256)
    out.Code(0x190 + symbol - 144, 9);
  else if (symbol < 280)
    out.Code(symbol - 256, 7);
  else
    out.Code(0xc0 + symbol - 280, 8);
}

// A run of `length` (3 to 258) bytes equal to the one before: deflate's length
// code, then distance 1.
void Repeat(BitWriter& out, int length) {
  static constexpr int kBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr int kExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  int code = 28;
  while (kBase[code] > length) --code;
  FixedSymbol(out, 257 + code);
  out.Bits(static_cast<std::uint32_t>(length - kBase[code]), kExtra[code]);
  out.Code(0, 5);  // distance code 0: one byte back
}

// zlib's stream of the bytes: one fixed-code deflate block of literals and runs.
std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& data) {
  BitWriter out;
  out.Bits(1, 1);  // the last block
  out.Bits(1, 2);  // fixed codes
  std::size_t i = 0;
  while (i < data.size()) {
    if (i > 0) {
      std::size_t run = 0;
      while (run < 258 && i + run < data.size() && data[i + run] == data[i - 1]) ++run;
      if (run >= 3) {
        Repeat(out, static_cast<int>(run));
        i += run;
        continue;
      }
    }
    FixedSymbol(out, data[i]);
    ++i;
  }
  FixedSymbol(out, 256);  // end of block

  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  const std::uint32_t adler = (b << 16) | a;
  std::vector<std::uint8_t> stream = {0x78, 0x01};
  stream.insert(stream.end(), out.bytes().begin(), out.bytes().end());
  for (int shift = 24; shift >= 0; shift -= 8) stream.push_back((adler >> shift) & 0xff);
  return stream;
}

void Put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((v >> shift) & 0xff));
}

void Chunk(std::string& out, const char* type, const std::vector<std::uint8_t>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body.append(data.begin(), data.end());
  out += body;
  Put32(out, Crc32(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

}  // namespace

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  static const auto kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = kTable[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
  return ~crc;
}

std::string EncodePng(const IndexedImage& image) {
  const auto w = static_cast<std::size_t>(image.width);
  const auto h = static_cast<std::size_t>(image.height);
  std::string out = "\x89PNG\r\n\x1a\n";
  std::vector<std::uint8_t> header(13, 0);
  for (int i = 0; i < 4; ++i) {
    header[i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
    header[4 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
  }
  header[8] = 8;  // bits per index
  header[9] = 3;  // palette colours
  Chunk(out, "IHDR", header);
  std::vector<std::uint8_t> palette;
  for (const auto& rgb : image.palette) palette.insert(palette.end(), rgb.begin(), rgb.end());
  Chunk(out, "PLTE", palette);

  // Each row as its difference from the one above (filter 2, "Up"): a picture
  // of lines on a plain ground becomes long runs of zeros.
  std::vector<std::uint8_t> rows;
  rows.reserve((w + 1) * h);
  for (std::size_t y = 0; y < h; ++y) {
    rows.push_back(2);
    for (std::size_t x = 0; x < w; ++x) {
      const std::uint8_t above = y > 0 ? image.pixels[(y - 1) * w + x] : 0;
      rows.push_back(static_cast<std::uint8_t>(image.pixels[y * w + x] - above));
    }
  }
  Chunk(out, "IDAT", Compress(rows));
  Chunk(out, "IEND", {});
  return out;
}

}  // namespace varnel::map
