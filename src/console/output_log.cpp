#include "console/output_log.h"

#include <algorithm>
#include <atomic>
#include <fstream>

#include "platform/platform.h"
#include "platform/temp_names.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace varnel {

namespace {
long long CurrentProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return ::getpid();
#endif
}
}  // namespace

OutputLog::OutputLog(std::size_t memory_limit)
    : memory_limit_(memory_limit), memory_(TouchedRoom(memory_limit + kRoomPastBound)) {}

void OutputLog::Append(std::string_view text) {
  memory_.append(text);
  // Without a file to be had, everything stays in memory.
  if (memory_.size() > memory_limit_ && file_.Write(on_disk_, memory_)) {
    on_disk_ += memory_.size();
    memory_.clear();
  }
}

std::string OutputLog::Read(std::uint64_t from, std::uint64_t to) const {
  to = std::min(to, size());
  std::string out;
  if (from >= to) return out;
  out.reserve(static_cast<std::size_t>(to - from));
  if (from < on_disk_) {
    const std::uint64_t end = std::min(to, on_disk_);
    out.resize(static_cast<std::size_t>(end - from));
    file_.Read(from, out);
    from = end;
  }
  if (to > on_disk_)
    out.append(memory_, static_cast<std::size_t>(from - on_disk_),
               static_cast<std::size_t>(to - from));
  return out;
}

void OutputLog::SaveTo(const std::string& path, std::string_view tail) const {
  // Written beside the chosen file and put in its place only when whole, so a
  // full disk never leaves a file the user saved before cut short.
  static std::atomic<unsigned> serial{0};
  const std::string temp = platform::detail::TemporaryName(path, CurrentProcessId(), ++serial);
  platform::PendingFile pending(temp, path);  // removes the temporary file unless committed
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  constexpr std::uint64_t kPiece = std::uint64_t{4} << 20;
  for (std::uint64_t at = 0; out && at < size(); at += kPiece) {
    const std::string piece = Read(at, at + kPiece);
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  }
  out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
  out.close();
  if (!out || !pending.Commit()) throw platform::FileError("Cannot create file " + path);
}

}  // namespace varnel
