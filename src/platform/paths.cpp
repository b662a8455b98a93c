// The parts of the platform layer that are the same on every system.
#include <algorithm>
#include <thread>
#include <utility>

#include "platform/platform.h"
#include "platform/temp_names.h"

namespace platform {

bool IsPathDelimiter(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/' || c == ':';
#else
  return c == '\\' || c == '/';
#endif
}

namespace {
std::size_t NameStart(const std::string& path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsPathDelimiter(path[i - 1])) return i;
  }
  return 0;
}
}  // namespace

std::string ExtractFilePath(const std::string& path) {
  return path.substr(0, NameStart(path));
}

std::string ExtractFileName(const std::string& path) {
  return path.substr(NameStart(path));
}

std::string IncludeTrailingDelimiter(const std::string& path) {
  if (path.empty() || IsPathDelimiter(path.back())) return path;
  return path + kPathDelim;
}

namespace {
char FoldCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

bool MatchesMask(const std::string& name, const std::string& mask) {
  // Iterative wildcard match with one back-tracking point for the last "*".
  std::size_t n = 0, m = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || FoldCase(mask[m]) == FoldCase(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      mark = n;
    } else if (star != std::string::npos) {
      m = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

bool NameLess(const std::string& a, const std::string& b) {
  const auto folded_less = [](char x, char y) {
    return static_cast<unsigned char>(FoldCase(x)) < static_cast<unsigned char>(FoldCase(y));
  };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded_less))
    return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded_less))
    return false;
  return a < b;  // names alike but for case: a fixed order all the same
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string JoinListed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

PendingFile::PendingFile(std::string temp, std::string target)
    : temp_(std::move(temp)), target_(std::move(target)) {}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : temp_(std::exchange(other.temp_, {})), target_(std::move(other.target_)) {}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    Discard();
    temp_ = std::exchange(other.temp_, {});
    target_ = std::move(other.target_);
  }
  return *this;
}

PendingFile::~PendingFile() {
  Discard();
}

std::vector<std::string> LoadLines(const std::string& path) {
  return SplitLines(ReadFileBytes(path));
}

void SaveLines(const std::string& path, const std::vector<std::string>& lines) {
  WriteFileBytes(path, JoinLines(lines));
}

std::string PathKey(const std::string& path, System system) {
  if (system == System::Posix) {
    std::string key = path;
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
  }
  std::string key;
  key.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i] == '/' ? '\\' : FoldCase(path[i]);
    // A doubled separator is one, but for the two that start a UNC path.
    if (c == '\\' && !key.empty() && key.back() == '\\' && i > 1) continue;
    key += c;
  }
  // "C:\" and "\\" are roots whose separator is part of them.
  const bool drive_root = key.size() == 3 && key[1] == ':';
  while (key.size() > 1 && key.back() == '\\' && !drive_root && key != "\\\\") key.pop_back();
  return key;
}

bool SamePath(const std::string& a, const std::string& b, System system) {
  return PathKey(a, system) == PathKey(b, system);
}

std::string UpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), FoldCase);
  return text;
}

namespace detail {

namespace {
constexpr std::string_view kTemporaryMark = ".varnel-save-";
constexpr std::size_t kLongName = 200;

bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() <= 18 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

std::string TemporaryName(const std::string& target, long long process, unsigned serial) {
  // The system's own separators: on POSIX a "\\" belongs to the file name.
#ifdef _WIN32
  const std::size_t slash = target.find_last_of("\\/:");
#else
  const std::size_t slash = target.rfind('/');
#endif
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const bool long_name = target.size() - start > kLongName;
  return (long_name ? target.substr(0, start) : target) + std::string(kTemporaryMark) +
         std::to_string(process) + "-" + std::to_string(serial);
}

std::optional<long long> TemporaryOwner(std::string_view name) {
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos) return std::nullopt;
  const std::string_view tail = name.substr(mark + kTemporaryMark.size());
  const std::size_t dash = tail.find('-');
  if (dash == std::string_view::npos) {
    if (!AllDigits(tail)) return std::nullopt;
    return 0;
  }
  const std::string_view process = tail.substr(0, dash);
  if (!AllDigits(process) || !AllDigits(tail.substr(dash + 1))) return std::nullopt;
  return std::stoll(std::string(process));
}

}  // namespace detail

std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  const std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((byte(k) & 0xC0) != 0x80) return 0;
  // The second byte's narrower range after these leads: no overlong forms, no
  // surrogates, nothing past U+10FFFF.
  const unsigned char second = length > 1 ? byte(1) : 0x80;
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
    return 0;
  return length;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8SequenceAt(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | ((code >> 12) & 0x0F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

char32_t Windows1252Character(unsigned char byte) {
  // 0x80 to 0x9F; 0 where the code page leaves a byte unassigned.
  static constexpr char32_t kFrom80[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  if (byte < 0x80 || byte >= 0xA0) return byte;
  return kFrom80[byte - 0x80] == 0 ? 0xFFFD : kFrom80[byte - 0x80];
}

int LogicalProcessors() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

}  // namespace platform
