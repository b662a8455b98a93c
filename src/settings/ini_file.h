// The settings file format: "[section]" lines and "key=value" lines.
//
// The file is read once into its lines and kept as it is; reads and writes work
// on those lines and Save writes them back whole. A write replaces a key's value
// where the key stands, adds a missing key at the end of its section, or adds a
// missing section at the end of the file. Every line that no write touches -
// comments, blank lines, unknown keys and sections, the hand-made tool sections,
// their line ends - comes back byte for byte.
//
// Section and key names are matched without regard to letter case and to blanks
// around them. Values are everything after the first "=", taken as they stand:
// not trimmed, not unquoted.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(std::string_view text);

  // The file at path, or an empty one when there is no such regular file (a folder,
  // pipe or device counts as none). Throws platform::FileError when the file is
  // there but cannot be read.
  static IniFile Load(const std::string& path);

  // The value of the first line that holds the key in a section of that name.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         const std::string& fallback) const;
  // A value that is not an integer (ParseIniInteger) counts as missing.
  int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

  void WriteString(std::string_view section, std::string_view key, const std::string& value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // The whole file as it now stands.
  std::string Text() const;

  // Writes the file in one go (platform::WriteFileBytes): an interrupted save or a
  // full disk leaves the old file whole. Throws platform::FileError "Unable to
  // write to <path>" when that cannot be done.
  void Save(const std::string& path) const;

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    std::string text;
    std::string end;  // the line's own line end: CR LF, LF, CR or none at the end of the file
    Kind kind = Kind::Other;
    std::string name;           // the section's or the key's name, blanks trimmed
    std::size_t value_pos = 0;  // for a key: where its value starts in text
  };
  static Line Parse(std::string text, std::string end, bool first);
  // The index of the key's line, or of nothing.
  std::optional<std::size_t> FindKey(std::string_view section, std::string_view key) const;
  void Insert(std::size_t at, std::string text);

  std::vector<Line> lines_;
};

// An integer as the settings file holds it: decimal, or hexadecimal after "0x"
// or "0X", with an optional sign and blanks around; nothing when the text is
// anything else or does not fit 32 bits.
std::optional<int> ParseIniInteger(std::string_view text);

}  // namespace varnel
