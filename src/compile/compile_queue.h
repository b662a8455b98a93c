// Further levels for a compile console that is running: COMPILE in the window,
// while a console compiles, leaves the level's batch as a job file in VARNEL's
// files folder (queue/TIME-N.job, written whole under a temporary name first).
// The console looks there every second and takes each job by renaming it to a
// name of its own, so of two consoles only one gets it; it runs the job after
// the levels before it. A console marks itself with a file of its own in the
// same folder (running-ID.mark), rewritten every second with its state and the
// time; a mark that has not been rewritten for kMarkLife belongs to a console
// that has ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// One level handed to the console.
struct QueueJob {
  std::string folder;                // where the batch runs: the tools folder
  std::string batch_path;            // the batch file it came from, for its name
  std::string batch;                 // the batch's text as it was when queued
  std::vector<std::string> options;  // the console's options for it (console_args.h)

  bool operator==(const QueueJob&) const = default;
};

// A job as its file holds it: a first line "VARNEL queue job 1", then each text
// as its length in bytes on a line of its own followed by the bytes and a line end.
std::string EncodeQueueJob(const QueueJob& job);
// The job, or nothing for text that is not one, with what is wrong in `problem`.
std::optional<QueueJob> DecodeQueueJob(std::string_view text, std::string& problem);

// What the window asks of a running console.
class ConsoleQueue {
 public:
  virtual ~ConsoleQueue() = default;
  // A console is compiling and takes further levels.
  virtual bool Running() = 0;
  // Hands a level to it. Throws platform::FileError when the job cannot be written.
  virtual void Add(const QueueJob& job) = 0;
};

// A mark not rewritten for this long belongs to a console that has ended.
inline constexpr std::int64_t kMarkLifeSeconds = 10;

class QueueFolder : public ConsoleQueue {
 public:
  // The queue folder in VARNEL's files folder.
  static std::string In(const std::string& files_dir);
  explicit QueueFolder(std::string folder) : folder_(std::move(folder)) {}
  ~QueueFolder() override;
  QueueFolder(const QueueFolder&) = delete;
  QueueFolder& operator=(const QueueFolder&) = delete;

  bool Running() override;
  void Add(const QueueJob& job) override;

  // The console's side. Rewrites this console's mark: compiling, or open and
  // idle (it still takes jobs, but the window starts a console of its own).
  // A mark that cannot be written is left out: the window then opens a console
  // per level, as without a queue.
  void Mark(bool compiling);
  // Removes this console's mark (also when it is destroyed).
  void Unmark();
  struct Taken {
    std::vector<QueueJob> jobs;         // oldest first
    std::vector<std::string> problems;  // jobs that could not be read, each said
  };
  // The jobs waiting, each taken from the folder.
  Taken Take();

 private:
  std::string folder_;
  std::string mark_;               // this console's mark; empty until Mark
  std::optional<bool> marked_;     // the state last written: compiling or not
  std::int64_t mark_written_ = 0;  // when, in seconds since 1970
};

}  // namespace varnel
