#include "console/terminal_lines.h"

#include <algorithm>
#include <array>

#include "platform/platform.h"

namespace varnel {

namespace {

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte that
// cannot start one.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The allowed range of the byte after a lead byte (no overlong forms, no
// surrogates, nothing past U+10FFFF).
bool SecondByteFits(unsigned char lead, unsigned char next) {
  switch (lead) {
    case 0xE0:
      return next >= 0xA0 && next <= 0xBF;
    case 0xED:
      return next >= 0x80 && next <= 0x9F;
    case 0xF0:
      return next >= 0x90 && next <= 0xBF;
    case 0xF4:
      return next >= 0x80 && next <= 0x8F;
    default:
      return next >= 0x80 && next <= 0xBF;
  }
}

bool IsPrintableAscii(char c) {
  return c >= 0x20 && c < 0x7F;
}

// Printable ASCII or "\r", by table: the scan over every byte of the output is
// the console's busiest loop.
constexpr auto kRedrawText = [] {
  std::array<bool, 256> table{};
  for (int c = 0x20; c < 0x7F; ++c) table[static_cast<std::size_t>(c)] = true;
  table['\r'] = true;
  return table;
}();

bool IsRedrawText(char c) {
  return kRedrawText[static_cast<unsigned char>(c)];
}

}  // namespace

void TerminalLines::Write(std::string_view bytes) {
  if (!carry_.empty()) {
    // Finish the character cut off at the last chunk's end first.
    std::string head = carry_;
    const std::size_t carried = carry_.size();
    head.append(bytes.substr(0, 3));
    carry_.clear();
    std::size_t at = 0;
    while (at < carried) {
      const std::size_t used = Decode(head, at);
      if (used == 0) {  // still cut off: every new byte is in head
        carry_ = head.substr(at);
        return;
      }
      at += used;
    }
    bytes.remove_prefix(at - carried);
  }
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (escape_ == Escape::kNone && IsRedrawText(bytes[at])) {
      // Plain text and counters redrawn with "\r", the common case: take the
      // whole run at once.
      std::size_t end = at + 1;
      while (end < bytes.size() && IsRedrawText(bytes[end])) ++end;
      PutRedrawn(bytes.substr(at, end - at));
      at = end;
      continue;
    }
    const std::size_t used = Decode(bytes, at);
    if (used == 0) {
      carry_.assign(bytes.substr(at));
      return;
    }
    at += used;
  }
}

// Printable ASCII in pieces separated by "\r". A piece after a "\r" starts at
// column 0, so a later piece at least as long hides it completely: only the
// pieces nothing later covers are written, which turns a stream of redrawn
// counters into a few writes.
void TerminalLines::PutRedrawn(std::string_view run) {
  pieces_.clear();
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(run.find('\r', start), run.size());
    pieces_.push_back({start, end - start});
    if (end == run.size()) break;
    start = end + 1;
  }
  // From the back: a piece is shown when it reaches past every later one. The
  // first piece starts at the cursor, not at column 0: it is always written, as
  // is the last, which leaves the cursor where it belongs.
  std::size_t reach = 0;
  for (std::size_t i = pieces_.size(); i-- > 1;) {
    Piece& piece = pieces_[i];
    piece.shown = i + 1 == pieces_.size() || piece.size > reach;
    reach = std::max(reach, piece.size);
  }
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    if (i > 0) {
      cursor_ = 0;
      column_ = 0;
    }
    if (i == 0 || pieces_[i].shown) PutAscii(run.substr(pieces_[i].start, pieces_[i].size));
  }
}

void TerminalLines::PutAscii(std::string_view text) {
  while (!text.empty()) {
    std::size_t count = 0;
    if (cursor_ == line_.size()) {
      if (line_.size() >= kMaxLine) EndLine();
      count = std::min(text.size(), kMaxLine - line_.size());
      line_.append(text.data(), count);
    } else if (ascii_) {  // overwriting one byte per character: copy over in place
      count = std::min(text.size(), line_.size() - cursor_);
      line_.replace(cursor_, count, text.data(), count);
    } else {
      Put(text.substr(0, 1));
      text.remove_prefix(1);
      continue;
    }
    cursor_ += count;
    column_ += count;
    text.remove_prefix(count);
  }
}

// Takes the character or control byte at `at`; returns the bytes used, or 0 when
// the bytes end inside a character.
std::size_t TerminalLines::Decode(std::string_view bytes, std::size_t at) {
  const auto byte = static_cast<unsigned char>(bytes[at]);
  if (escape_ != Escape::kNone && byte < 0x80) {
    // ESC [ ... final byte (a colour or cursor sequence), or ESC and one character.
    if (escape_ == Escape::kStarted && byte == '[')
      escape_ = Escape::kSequence;
    else if (escape_ == Escape::kStarted || (byte >= 0x40 && byte <= 0x7E))
      escape_ = Escape::kNone;
    return 1;
  }
  escape_ = Escape::kNone;
  if (byte < 0x80) {
    switch (byte) {
      case '\n':
        EndLine();
        break;
      case '\r':
        cursor_ = 0;
        column_ = 0;
        break;
      case '\b':
        if (cursor_ > 0) {
          do --cursor_;
          while (cursor_ > 0 && (static_cast<unsigned char>(line_[cursor_]) & 0xC0) == 0x80);
          --column_;
        }
        break;
      case '\t':
        for (const std::size_t stop = (column_ / 8 + 1) * 8; column_ < stop;) {
          if (cursor_ == line_.size()) {
            Put(" ");
          } else {  // a tab moves over the text it passes, as in a terminal
            cursor_ += SequenceLength(static_cast<unsigned char>(line_[cursor_]));
            ++column_;
          }
        }
        break;
      case 0x1B:
        escape_ = Escape::kStarted;
        break;
      default:
        if (IsPrintableAscii(static_cast<char>(byte))) Put(bytes.substr(at, 1));
        break;  // other control characters show nothing
    }
    return 1;
  }
  const std::size_t length = SequenceLength(byte);
  if (length == 0) {
    PutInvalid(byte);
    return 1;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= bytes.size()) return 0;
    const auto next = static_cast<unsigned char>(bytes[at + i]);
    if (i == 1 ? !SecondByteFits(byte, next) : (next & 0xC0) != 0x80) {
      PutInvalid(byte);
      return 1;
    }
  }
  Put(bytes.substr(at, length));
  return length;
}

void TerminalLines::Put(std::string_view character) {
  if (character.size() > 1) ascii_ = false;
  if (cursor_ == line_.size()) {
    if (line_.size() + character.size() > kMaxLine) EndLine();
    line_.append(character);
  } else {
    const std::size_t replaced = SequenceLength(static_cast<unsigned char>(line_[cursor_]));
    line_.replace(cursor_, replaced, character);
  }
  cursor_ += character.size();
  ++column_;
}

void TerminalLines::PutInvalid(unsigned char byte) {
  std::string character;
  platform::AppendUtf8(character, platform::Windows1252Character(byte));
  Put(character);
}

void TerminalLines::EndLine() {
  sink_(line_);
  line_.clear();
  ascii_ = true;
  cursor_ = 0;
  column_ = 0;
}

void TerminalLines::Finish() {
  for (const char byte : std::string(std::move(carry_)))
    PutInvalid(static_cast<unsigned char>(byte));
  carry_.clear();
  escape_ = Escape::kNone;
  if (!line_.empty()) EndLine();
  cursor_ = 0;
  column_ = 0;
}

}  // namespace varnel
