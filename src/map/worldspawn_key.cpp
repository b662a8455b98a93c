// One key of the worldspawn, read from the start of a level only as far as the
// answer needs: the keys are read as ReadMap reads them, the text of brushes is
// passed over without being read as faces, and the level is never held whole.
#include <algorithm>
#include <cstring>

#include "map/map_file.h"
#include "platform/file_reader.h"
#include "platform/platform.h"

namespace varnel::map {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

struct Token {
  enum Kind { kEnd, kQuoted, kBare, kBroken } kind = kEnd;
  std::string text;  // its first bytes, as many as were asked to be kept
  std::size_t size = 0;
  bool Is(std::string_view s) const { return size == s.size() && text == s; }
};

Token Broken() {
  Token t;
  t.kind = Token::kBroken;
  return t;
}

// The level's tokens as ReadMap's reader splits them: quoted texts that end on
// their line, runs of anything else between blanks, "//" comments to the line's end.
class Scanner {
 public:
  explicit Scanner(const ReadBytes& read) : read_(read), buffer_(kChunk) { buffer_[0] = '\n'; }

  // The next token, keeping at most `keep` bytes of its text.
  Token Next(std::size_t keep) {
    SkipBlanks();
    Token t;
    if (!Have(1)) return t;
    if (buffer_[at_] != '"') {
      t.kind = Token::kBare;
      while (Have(1) && !IsBlank(buffer_[at_])) {
        if (t.size++ < keep) t.text += buffer_[at_];
        ++at_;
      }
      return t;
    }
    ++at_;
    for (;;) {
      if (!Have(1)) return Broken();
      const char* start = buffer_.data() + at_;
      const std::size_t left = end_ - at_;
      const char* quote = static_cast<const char*>(std::memchr(start, '"', left));
      const std::size_t length = quote ? static_cast<std::size_t>(quote - start) : left;
      if (std::memchr(start, '\n', length)) return Broken();
      if (t.size < keep) t.text.append(start, std::min(length, keep - t.size));
      t.size += length;
      at_ += length;
      if (quote) {
        ++at_;
        t.kind = Token::kQuoted;
        return t;
      }
    }
  }

  // From just after a brush's "{" to just after the "}" that closes it: only a
  // "}", a quote or a "/" that begins a token matters on the way. False when the
  // text ends first or a quoted text stands in the brush (ReadMap refuses both).
  bool SkipBrush() {
    for (;;) {
      if (!Have(1)) return false;
      const std::size_t at = NextMark();
      if (at == end_) {
        at_ = end_;
        continue;
      }
      at_ = at;
      const char c = buffer_[at_];
      if (!IsBlank(buffer_[at_ - 1])) {  // inside a token
        ++at_;
        continue;
      }
      if (c == '"') return false;
      const bool more = Have(2);
      const char next = more ? buffer_[at_ + 1] : ' ';
      if (c == '}' && IsBlank(next)) {
        ++at_;
        return true;
      }
      if (c == '/' && next == '/') {
        SkipLine();
      } else {
        ++at_;
      }
    }
  }

 private:
  static constexpr std::size_t kChunk = 256 * 1024;

  // Makes `count` bytes from at_ on ready, unless the text ends first. The byte
  // before at_ stays in the buffer (a blank before the first), so whether a
  // byte begins a token can always be told.
  bool Have(std::size_t count) {
    while (end_ - at_ < count) {
      if (ended_) return false;
      const std::size_t keep_from = at_ - 1;
      std::memmove(buffer_.data(), buffer_.data() + keep_from, end_ - keep_from);
      end_ -= keep_from;
      at_ = 1;
      ++moves_;
      const std::size_t n = read_(buffer_.data() + end_, buffer_.size() - end_);
      if (n == 0) ended_ = true;
      end_ += n;
    }
    return true;
  }

  void SkipBlanks() {
    while (Have(1)) {
      if (IsBlank(buffer_[at_])) {
        ++at_;
      } else if (buffer_[at_] == '/' && Have(2) && buffer_[at_ + 1] == '/') {
        SkipLine();
      } else {
        return;
      }
    }
  }

  // On to the end of the line (its "\n" is left) or of the text.
  void SkipLine() {
    while (Have(1)) {
      const char* start = buffer_.data() + at_;
      const char* line_end = static_cast<const char*>(std::memchr(start, '\n', end_ - at_));
      if (line_end) {
        at_ += static_cast<std::size_t>(line_end - start);
        return;
      }
      at_ = end_;
    }
  }

  // Where the next "}", quote or "/" stands in the buffer from at_; end_ when
  // none does. Each is looked for again only once it has been passed.
  std::size_t NextMark() {
    const auto find = [&](char c, std::size_t& cached) {
      if (marks_of_ != moves_ || cached < at_) {
        const void* found = std::memchr(buffer_.data() + at_, c, end_ - at_);
        cached = found ? static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data())
                       : end_;
      }
      return cached;
    };
    const std::size_t at = std::min({find('}', close_), find('"', quote_), find('/', slash_)});
    marks_of_ = moves_;
    return at;
  }

  const ReadBytes& read_;
  std::vector<char> buffer_;
  std::size_t at_ = 1;
  std::size_t end_ = 1;
  bool ended_ = false;
  std::size_t moves_ = 0;  // how often the buffer's bytes have moved
  std::size_t marks_of_ = ~std::size_t{0};
  std::size_t close_ = 0, quote_ = 0, slash_ = 0;
};

}  // namespace

ReadBytes ReadText(std::string_view text, std::size_t piece) {
  return [text, piece, at = std::size_t{0}](char* buffer, std::size_t size) mutable {
    const std::size_t n = text.substr(at).copy(buffer, std::min(size, piece));
    at += n;
    return n;
  };
}

std::optional<std::string> StreamWorldspawnValue(const ReadBytes& read, std::string_view key) {
  constexpr std::string_view kClassName = "classname", kWorld = "worldspawn";
  Scanner scanner(read);
  for (;;) {
    const Token open = scanner.Next(1);
    if (open.kind == Token::kEnd) return std::string();
    if (open.kind != Token::kBare || !open.Is("{")) return std::nullopt;
    std::optional<bool> world;  // whether the entity's first classname is worldspawn
    std::optional<std::string> value;
    for (;;) {
      const Token t = scanner.Next(std::max(key.size(), kClassName.size()) + 1);
      if (t.kind == Token::kQuoted) {
        const bool class_name = !world && t.Is(kClassName);
        const bool wanted = !value && t.Is(key);
        Token v = scanner.Next(wanted ? std::string::npos : class_name ? kWorld.size() + 1 : 0);
        if (v.kind != Token::kQuoted) return std::nullopt;
        if (class_name) world = v.Is(kWorld);
        if (wanted) value = std::move(v.text);
        if (world.value_or(false) && value) return value;
      } else if (t.kind == Token::kBare && t.Is("{")) {
        if (!scanner.SkipBrush()) return std::nullopt;
      } else if (t.kind == Token::kBare && t.Is("}")) {
        if (world.value_or(false)) return value.value_or(std::string());
        break;
      } else {
        return std::nullopt;
      }
    }
  }
}

std::string LevelWadKey(const std::string& path) {
  try {
    platform::FileReader file(path);
    const ReadBytes read = [&file](char* buffer, std::size_t size) {
      return file.Read(buffer, size);
    };
    return StreamWorldspawnValue(read, "wad").value_or(std::string());
  } catch (const platform::FileError&) {
  }
  return {};
}

}  // namespace varnel::map
