// A file that one process at a time holds, with that process's number written
// in it, so that a second process can say who holds it. The system lets go of
// it when the process ends, however it ends: a file a killed process left is
// taken over, never mistaken for a running holder.
#pragma once

#include <memory>
#include <string>

namespace platform {

// The running process's number.
long long ThisProcess();

class ProcessLock {
 public:
  virtual ~ProcessLock() = default;  // lets go of the file and removes it
};

struct LockTry {
  std::unique_ptr<ProcessLock> lock;  // the file, held; nothing when not taken
  long long holder = 0;               // not taken: the holder's number, 0 when unknown
  std::string problem;                // not taken and no holder: why ("Cannot create file ...")
};

// Takes the file at `path` (made when missing, its folder must be there) and
// writes this process's number into it, in one step with respect to other
// takers: of two processes taking it at once, one gets it.
LockTry TakeLock(const std::string& path);

}  // namespace platform
