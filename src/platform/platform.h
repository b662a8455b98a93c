// The run-time and operating-system calls VARNEL relies on, in one small layer.
// Texts are bytes in the system's local encoding; paths are texts.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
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

// The two kinds of system: this one, or one named for a test.
enum class System { Posix, Windows };
#ifdef _WIN32
inline constexpr System kThisSystem = System::Windows;
#else
inline constexpr System kThisSystem = System::Posix;
#endif
// One text for every spelling of a path the system takes for the same one. On
// Windows: the case of a to z ignored, "/" and "\" alike, separators doubled
// after the start (a UNC path's "\\" kept) or at the end ignored, a drive
// root kept whole ("C:\"). On POSIX: the path less separators at its end.
std::string PathKey(const std::string& path, System system = kThisSystem);
bool SamePath(const std::string& a, const std::string& b, System system = kThisSystem);
// The path in the case its folders and file have on the disk, as far as they
// are there (the rest as given), with the system's separators. Windows finds
// a file whatever case it is named in, and Steam writes its own folder in
// lower case; shown, a path should look as the disk has it. Elsewhere the
// path itself.
std::string DiskCase(const std::string& path);

// True for an existing regular file (a link counts as the file it names); false
// for folders, pipes, devices and for empty text.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
bool CreateDir(const std::string& path);  // one level only
bool RemoveDir(const std::string& path);  // empty folders only
bool DeleteFile(const std::string& path);
// Makes a new, empty file; false when anything is there already or the file
// cannot be made. Of several programs making the same file, one succeeds.
bool CreateNewFile(const std::string& path);
// The last-write time as a number that grows with later times; 0 for a missing file.
std::int64_t FileAge(const std::string& path);
// True when the running user may write the existing file at path, as the system
// answers for that user. A file that nobody may write is read-only for every user,
// the administrator too, as the read-only attribute is on Windows.
bool CanWrite(const std::string& path);

// A new content for a file, written under a temporary name beside the file and
// flushed to disk. Commit puts it in the file's place in one step; left without
// Commit, the temporary file is removed and the file keeps its old content.
class PendingFile {
 public:
  PendingFile() = default;
  PendingFile(std::string temp, std::string target);
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&& other) noexcept;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile();

  // True when the new content is written and waits for Commit.
  bool Ready() const { return !temp_.empty(); }
  // Replaces the file; false when that fails, the file then keeps its old content.
  bool Commit();
  enum class Placed { kPlaced, kTaken, kFailed };
  // Puts the new content in place as `path` only when nothing is there yet, in one
  // step: of several programs placing files under the same name, one succeeds and
  // the others find it taken. kTaken keeps the new content for another name;
  // kFailed drops it.
  Placed CommitNew(const std::string& path);

 private:
  void Discard();
  std::string temp_;
  std::string target_;
};

// A whole copy of source, waiting to replace target: an empty PendingFile when
// source is not a readable regular file, target is a folder, a pipe, a file the
// user may not write or source itself, or the copy cannot be written in full. A
// source that changed size while it was read gives no copy either.
// The copy keeps the source's last-write time and permissions.
PendingFile PrepareCopy(const std::string& source, const std::string& target);
// Copies the whole file over target: target then holds the whole copy, or, when
// the copy fails, its old content. False when it fails, also when target is the
// source file itself.
bool CopyFile(const std::string& source, const std::string& target);

std::string GetCurrentDir();
bool SetCurrentDir(const std::string& path);

// The full path of the running program file.
std::string ProgramFile();

// Names (without folder) of the plain, non-hidden files of a folder whose names
// match a wildcard mask ("*" and "?"), sorted by name. Both ignore the case of
// the letters a to z, as the Windows file system does.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& mask);
bool MatchesMask(const std::string& name, const std::string& mask);
// Orders names as ListFiles does: a to z as A to Z, then byte by byte.
bool NameLess(const std::string& a, const std::string& b);

// Whole-file reads and writes. Only a regular file is read: a folder, a pipe or a
// device is refused at once, with "Cannot open file %s", as a missing or
// unreadable file is.
std::string ReadFileBytes(const std::string& path);
// Writes the bytes into a temporary file beside path, flushes it to disk and
// renames it over path, so path holds its old content or the whole new one, also
// when the disk is full or the program is ended during the save. Temporary files
// that earlier saves left in that folder are removed first. Where the folder takes
// no new files, an existing writable file is written where it stands, its room
// claimed before its content is touched. Throws FileError with "Cannot create file
// %s" when the file cannot be made (a missing folder, a read-only file, a folder,
// pipe or device in its place) and "Unable to write to %s" when writing fails.
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Text lines: joined with CR LF after every line; split at CR LF, CR or LF,
// where a line end at the very end adds no empty line.
std::string JoinLines(const std::vector<std::string>& lines);
std::vector<std::string> SplitLines(const std::string& text);
std::vector<std::string> LoadLines(const std::string& path);
void SaveLines(const std::string& path, const std::vector<std::string>& lines);

// Letters a to z to A to Z; nothing else changes.
std::string UpperCase(std::string text);

// Items as a sentence lists them: "a", "a and b", "a, b and c".
std::string JoinListed(const std::vector<std::string>& items);

// Gives the calling thread less of the processor than the rest of the program
// and the programs it runs: for work that may lag behind.
void LowerThisThreadsPriority();
// While it lives, the calling thread runs on one processor only: the last it may
// use (the process's last, unless the thread was narrowed), the same for every
// such thread. The threads that read and work through a tool's output keep to
// it, so that the tool has the other processors to itself; left free, the system
// wakes them on the tool's processor while another stands idle. Changes nothing
// with a single processor, and off Linux. A program started meanwhile gets the
// same one processor: start them outside it.
class ThreadOnOneProcessor {
 public:
  ThreadOnOneProcessor();
  ~ThreadOnOneProcessor();
  ThreadOnOneProcessor(const ThreadOnOneProcessor&) = delete;
  ThreadOnOneProcessor& operator=(const ThreadOnOneProcessor&) = delete;

 private:
  std::vector<unsigned char> before_;  // the thread's processors before; empty: unchanged
};
// The machine's logical processors, at least 1.
int LogicalProcessors();

// Appends a character of the Basic Multilingual Plane (below U+10000) as UTF-8.
void AppendUtf8(std::string& out, char32_t code);

// The length of the valid UTF-8 sequence at text[at] (1 to 4), or 0 when the
// byte there starts none: a stray continuation byte, an overlong form, a
// surrogate, a code past U+10FFFF or a sequence cut short.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at);

// True when every byte of the text is part of a valid UTF-8 sequence.
bool IsUtf8(std::string_view text);
// The character a byte stands for in Windows-1252, the code page the Windows
// builds of the compile tools write in; U+FFFD for the five it leaves unassigned.
char32_t Windows1252Character(unsigned char byte);

}  // namespace platform
