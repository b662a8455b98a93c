#include "settings/ini_file.h"

#include <cstdint>

#include "platform/platform.h"

namespace varnel {

namespace {
constexpr std::string_view kNewLineEnd = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char Fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

int DigitValue(char c, int base) {
  int d = c >= '0' && c <= '9'   ? c - '0'
          : c >= 'a' && c <= 'f' ? c - 'a' + 10
          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                 : -1;
  return d < base ? d : -1;
}

}  // namespace

std::optional<int> ParseIniInteger(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (char c : text) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (magnitude > 0xFFFFFFFFu) return std::nullopt;
  }
  if (base == 16) {
    // Hexadecimal fills the 32 bits, so 0xFFFFFFFF is -1.
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
  }
  const std::int64_t value =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

IniFile::IniFile(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = text.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) {
      lines_.push_back(Parse(std::string(text.substr(start)), "", lines_.empty()));
      break;
    }
    std::size_t after = stop + 1;
    if (text[stop] == '\r' && after < text.size() && text[after] == '\n') ++after;
    lines_.push_back(Parse(std::string(text.substr(start, stop - start)),
                           std::string(text.substr(stop, after - stop)), lines_.empty()));
    start = after;
  }
}

IniFile::Line IniFile::Parse(std::string text, std::string end, bool first) {
  Line line;
  line.text = std::move(text);
  line.end = std::move(end);
  std::string_view body = line.text;
  // An editor may have put a byte order mark before the first line.
  const std::size_t skip = first && body.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  body.remove_prefix(skip);
  const std::string_view content = Trim(body);
  if (content.starts_with('[')) {
    const std::string_view inner = content.substr(1);
    line.kind = Kind::Section;
    line.name = std::string(Trim(inner.substr(0, inner.find(']'))));
  } else if (!content.starts_with(';')) {
    const std::size_t equals = body.find('=');
    if (equals != std::string_view::npos && !Trim(body.substr(0, equals)).empty()) {
      line.kind = Kind::Key;
      line.name = std::string(Trim(body.substr(0, equals)));
      line.value_pos = skip + equals + 1;
    }
  }
  return line;
}

IniFile IniFile::Load(const std::string& path) {
  if (!platform::FileExists(path)) return IniFile();
  return IniFile(platform::ReadFileBytes(path));
}

std::optional<std::size_t> IniFile::FindKey(std::string_view section, std::string_view key) const {
  bool inside = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == Kind::Section) {
      inside = SameName(line.name, section);
    } else if (inside && line.kind == Kind::Key && SameName(line.name, key)) {
      return i;
    }
  }
  return std::nullopt;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  if (auto i = FindKey(section, key)) return lines_[*i].text.substr(lines_[*i].value_pos);
  return std::nullopt;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                const std::string& fallback) const {
  return Value(section, key).value_or(fallback);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
  const auto value = Value(section, key);
  const auto number = value ? ParseIniInteger(*value) : std::nullopt;
  return number.value_or(fallback);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::Insert(std::size_t at, std::string text) {
  // The line before gets a line end if it was the file's last and had none.
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = kNewLineEnd;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                Parse(std::move(text), std::string(kNewLineEnd), at == 0));
}

void IniFile::WriteString(std::string_view section, std::string_view key, const std::string& text) {
  // A value is one line: a line break in it would start new keys or sections.
  const std::string value = text.substr(0, text.find_first_of("\r\n"));
  if (auto i = FindKey(section, key)) {
    Line& line = lines_[*i];
    line.text.replace(line.value_pos, std::string::npos, value);
    return;
  }
  const std::string key_line = std::string(key) + "=" + value;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::Section || !SameName(lines_[i].name, section)) continue;
    // After the section's last line that is not blank, so the blank lines that
    // part it from the next section stay in between.
    std::size_t last = i;
    for (std::size_t j = i + 1; j < lines_.size() && lines_[j].kind != Kind::Section; ++j) {
      if (!Trim(lines_[j].text).empty()) last = j;
    }
    Insert(last + 1, key_line);
    return;
  }
  Insert(lines_.size(), "[" + std::string(section) + "]");
  Insert(lines_.size(), key_line);
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string IniFile::Text() const {
  std::string text;
  for (const Line& line : lines_) {
    text += line.text;
    text += line.end;
  }
  return text;
}

void IniFile::Save(const std::string& path) const {
  try {
    platform::WriteFileBytes(path, Text());
  } catch (const platform::FileError&) {
    throw platform::FileError("Unable to write to " + path);
  }
}

}  // namespace varnel
