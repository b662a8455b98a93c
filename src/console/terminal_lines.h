// Turns a program's output bytes into the lines a terminal would show: "\r"
// returns to the start of the line and the next text overwrites it (progress
// counters update in place), "\b" steps back one character, tabs stop every
// eight columns, colour sequences and other control characters are dropped, and
// bytes that are not UTF-8 are read as Windows-1252, the code page the Windows
// builds of the compile tools write in. Lines come out as UTF-8.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

class TerminalLines {
 public:
  // Called with every finished line, without its line end.
  using LineSink = std::function<void(std::string_view line)>;
  explicit TerminalLines(LineSink sink) : sink_(std::move(sink)) {}

  // Chunks may end anywhere, also inside a character.
  void Write(std::string_view bytes);
  // Ends the line being written when it holds anything: a program's last line
  // without a line end.
  void Finish();
  // The line being written, as shown now.
  const std::string& current() const { return line_; }

  // A line that grows past this many bytes is broken there, as a terminal wraps,
  // so output without line ends cannot grow without bound.
  static constexpr std::size_t kMaxLine = std::size_t{1} << 20;

 private:
  void Put(std::string_view character);   // one UTF-8 character at the cursor
  void PutAscii(std::string_view text);   // printable ASCII at the cursor
  void PutRedrawn(std::string_view run);  // printable ASCII and "\r"
  void PutInvalid(unsigned char byte);
  void EndLine();
  std::size_t Decode(std::string_view bytes, std::size_t at);

  LineSink sink_;
  std::string line_;
  std::size_t cursor_ = 0;  // byte offset into line_
  std::size_t column_ = 0;  // characters before the cursor
  bool ascii_ = true;       // line_ holds only ASCII: one byte per character
  std::string carry_;       // the start of a character cut off at a chunk's end
  enum class Escape { kNone, kStarted, kSequence } escape_ = Escape::kNone;
  struct Piece {
    std::size_t start = 0;
    std::size_t size = 0;
    bool shown = true;
  };
  std::vector<Piece> pieces_;  // PutRedrawn's, kept for their room
};

}  // namespace varnel
