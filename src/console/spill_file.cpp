#include "console/spill_file.h"

namespace varnel {

SpillFile::~SpillFile() {
  if (file_) std::fclose(file_);  // the file has no name: closing removes it
}

bool SpillFile::Write(std::uint64_t offset, std::string_view bytes) {
  if (failed_) return false;
  if (!file_) file_ = std::tmpfile();
  failed_ = !file_ || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0 ||
            std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() ||
            std::fflush(file_) != 0;
  return !failed_;
}

void SpillFile::Read(std::uint64_t offset, std::string& out) const {
  if (!file_ || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0 ||
      std::fread(out.data(), 1, out.size(), file_) != out.size())
    out.assign(out.size(), '?');
}

std::string TouchedRoom(std::size_t bytes) {
  std::string room(bytes, '\0');
  room.clear();
  return room;
}

}  // namespace varnel
