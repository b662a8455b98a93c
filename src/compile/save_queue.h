// When saves of a level start compiles. An editor writes a level in several
// steps, so a compile starts once the file has been quiet for a while and
// reads whole; one compile runs at a time, and the saves made meanwhile wait
// as one: the newest, compiled after it.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace varnel {

// How long a level must stay unwritten before its save compiles, unless told
// otherwise: long enough for the writes of one save to come together, and
// short, as an entity-only compile itself takes a few tens of milliseconds.
// The file must read whole besides.
inline constexpr int kSaveQuietMilliseconds = 100;

class SaveQueue {
 public:
  using Clock = std::chrono::steady_clock;
  explicit SaveQueue(Clock::duration quiet) : quiet_(quiet) {}

  // The file was written, made or removed.
  void Changed(Clock::time_point now);
  // Whether a compile starts now: a change waits, the file has been quiet
  // since, no compile runs and `reads_whole` says the file is whole. True
  // marks the compile running. A file that does not read whole is looked at
  // again after another quiet while.
  bool Start(Clock::time_point now, const std::function<bool()>& reads_whole);
  // The running compile ended.
  void Finished() { running_ = false; }

  bool running() const { return running_; }
  bool waiting() const { return waiting_; }
  // When Start may next say yes: nothing while no change waits or a compile runs.
  std::optional<Clock::time_point> Due() const;

 private:
  Clock::duration quiet_;
  Clock::time_point last_change_{};
  bool waiting_ = false;
  bool running_ = false;
};

// Whether a level's text is whole as the level reader splits it: braces that
// pair up, the last of them closing an entity, every quoted text ended. What
// follows the last entity may be blanks and "//" comments, which editors write
// after it too.
bool LevelTextWhole(std::string_view text);
// Whether the level's .map reads whole: there, unchanged while read, and whole.
bool LevelReadsWhole(const std::string& map);

}  // namespace varnel
