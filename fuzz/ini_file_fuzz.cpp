// The INI reader and writer: any text reads and writes back byte for byte, and
// every value written reads back as written, also after the text is read again.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "settings/ini_file.h"

namespace {

std::string Folded(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool Blank(char c) {
  return c == ' ' || c == '\t';
}

bool Trimmed(const std::string& s) {
  return s.empty() || (!Blank(s.front()) && !Blank(s.back()));
}

// Names the file format can hold: one line each, a section name without "]" and
// without blanks around it, a key that is not blank, holds no "=" and does not
// start a section or a comment.
bool Writable(const std::string& section, const std::string& key) {
  if ((section + key).find_first_of("\r\n") != std::string::npos) return false;
  if (!Trimmed(section) || section.find(']') != std::string::npos) return false;
  return !key.empty() && Trimmed(key) && key.find('=') == std::string::npos && key[0] != '[' &&
         key[0] != ';';
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string text = in.ConsumeRandomLengthString(size);
  varnel::IniFile ini(text);
  Check(ini.Text() == text);

  if (const auto n = varnel::ParseIniInteger(text)) {
    Check(varnel::ParseIniInteger(std::to_string(*n)) == n);
  }

  std::map<std::pair<std::string, std::string>, std::string> written;
  while (in.remaining_bytes() > 0) {
    const std::string section = in.ConsumeRandomLengthString(12);
    const std::string key = in.ConsumeRandomLengthString(12);
    if (!Writable(section, key)) continue;
    std::string expected;
    switch (in.ConsumeIntegralInRange(0, 2)) {
      case 0: {
        const std::string value = in.ConsumeRandomLengthString(40);
        ini.WriteString(section, key, value);
        expected = value.substr(0, value.find_first_of("\r\n"));
        break;
      }
      case 1: {
        const int value = in.ConsumeIntegral<int>();
        ini.WriteInteger(section, key, value);
        Check(ini.ReadInteger(section, key, value == 0 ? 1 : 0) == value);
        expected = std::to_string(value);
        break;
      }
      default: {
        const bool value = in.ConsumeBool();
        ini.WriteBool(section, key, value);
        Check(ini.ReadBool(section, key, !value) == value);
        expected = value ? "1" : "0";
        break;
      }
    }
    Check(ini.Value(section, key) == expected);
    written[{Folded(section), Folded(key)}] = expected;
  }

  // Written out and read again, the file is the same and holds every value.
  const std::string saved = ini.Text();
  const varnel::IniFile again(saved);
  Check(again.Text() == saved);
  for (const auto& [name, value] : written) Check(again.Value(name.first, name.second) == value);
  return 0;
}
