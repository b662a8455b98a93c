// The run-time and operating-system calls VARNEL relies on, in one small layer.
// Texts are bytes in the system's local encoding; paths are texts.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

#ifdef _WIN32
inline constexpr char kPathDelim = '\\';
#else
inline constexpr char kPathDelim = '/';
#endif

// A file operation that failed; its text is the message the error box shows,
// for example "Cannot create file /tmp/tools/varnel.bat".
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True for the characters that split a path: "/" and "\" everywhere, ":" on Windows.
bool IsPathDelimiter(char c);

// The path up to and including its last separator; empty when it has none.
std::string ExtractFilePath(const std::string& path);
// The part after the last separator; the whole text when it has none.
std::string ExtractFileName(const std::string& path);
// The full, normalised form: relative paths are taken against the current
// folder; doubled separators, "." and ".." are resolved.
std::string ExpandFileName(const std::string& path);
// The text with a separator added unless it already ends in one (or is empty).
std::string IncludeTrailingDelimiter(const std::string& path);

bool FileExists(const std::string& path);  // false for folders and for empty text
bool DirectoryExists(const std::string& path);
bool CreateDir(const std::string& path);  // one level only
bool RemoveDir(const std::string& path);  // empty folders only
bool DeleteFile(const std::string& path);
// The last-write time as a number that grows with later times; 0 for a missing file.
std::int64_t FileAge(const std::string& path);
// Copies the whole file over target, keeping the source's last-write time.
// False when it fails, also when target is the source file itself.
bool CopyFile(const std::string& source, const std::string& target);

std::string GetCurrentDir();
bool SetCurrentDir(const std::string& path);

// The full path of the running program file.
std::string ProgramFile();

// Names (without folder) of the plain, non-hidden files of a folder whose names
// match a wildcard mask ("*" and "?"), sorted by name.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& mask);
bool MatchesMask(const std::string& name, const std::string& mask);

// Whole-file reads and writes. Throw FileError with "Cannot open file %s" or
// "Cannot create file %s".
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Text lines: joined with CR LF after every line; split at CR LF, CR or LF,
// where a line end at the very end adds no empty line.
std::string JoinLines(const std::vector<std::string>& lines);
std::vector<std::string> SplitLines(const std::string& text);
std::vector<std::string> LoadLines(const std::string& path);
void SaveLines(const std::string& path, const std::vector<std::string>& lines);

// Letters a to z to A to Z; nothing else changes.
std::string UpperCase(std::string text);

// Gives the calling thread less of the processor than the rest of the program
// and the programs it runs: for work that may lag behind.
void LowerThisThreadsPriority();

// Appends a character of the Basic Multilingual Plane (below U+10000) as UTF-8.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace platform
