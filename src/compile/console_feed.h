// What the compile console shows, gathered from the batch runner's events and
// taken by the window at its own pace: the output as a terminal shows it (the
// newest lines for the view, all of it in an OutputLog for saving and for one
// step's part), the steps, the counts and the status.
//
// The events only queue what they carry and return, so the runner goes back to
// reading the tool's output at once; a thread of the feed's own works through
// the queue. Only when a tool outruns that thread by kQueueBytes does the runner
// wait, which bounds the memory. Every member may be called from any thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "compile/compile_watch.h"
#include "console/output_log.h"

namespace varnel {

struct ShownLine {
  std::string text;
  int step = -1;  // index into the steps, -1 for output between steps
};

// What changed since the last ConsoleFeed::Take.
struct ConsoleUpdate {
  std::vector<ShownLine> lines;  // lines finished since, the newest kViewLines at most
  bool lines_dropped = false;    // more lines came than a view keeps: start it over
  std::string current;           // the line being written
  int current_step = -1;
  std::vector<WatchedStep> steps;
  int errors = 0;
  int warnings = 0;
  int leaks = 0;
  std::string status;
  std::string leak_advice;  // empty without a leak
  std::string leak_entity;  // CompileWatch::leak_entity
  std::string pointfile;    // CompileWatch::Pointfile, with a leak
  bool finished = false;
  bool succeeded = false;
};

class ConsoleFeed : public BatchEvents {
 public:
  // The most lines the console's view keeps.
  static constexpr std::size_t kViewLines = 200000;
  // The most output bytes waiting to be worked through.
  static constexpr std::size_t kQueueBytes = std::size_t{32} << 20;

  explicit ConsoleFeed(std::vector<BatchStep> plan, std::size_t log_memory = std::size_t{8} << 20);
  ~ConsoleFeed() override;
  ConsoleFeed(const ConsoleFeed&) = delete;
  ConsoleFeed& operator=(const ConsoleFeed&) = delete;

  void LineStarted(int number, const BatchLine& line) override;
  void Output(std::string_view chunk) override;
  void LineFinished(const LineResult& result) override;
  void BatchFinished(const BatchResult& result) override;

  // Returns once every event so far has been worked through.
  void Flush();
  ConsoleUpdate Take(BatchClock::time_point now);
  // The newest kViewLines lines of one step's output (step -1: the whole run),
  // ending in a line end, and the line being written when it is that step's.
  // Lines not yet taken are dropped: the view starts over from this text.
  std::string StepOutput(int step, std::string* current);
  // Writes all the output so far to a file (throws platform::FileError).
  void SaveTo(const std::string& path) const;
  // The output so far, in bytes.
  std::uint64_t size() const;
  // The level the batch compiles (CompileWatch::Level).
  std::string Level() const;

 private:
  struct Range {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    bool open = false;
  };

  struct Event {
    enum Kind { kLineStarted, kOutput, kLineFinished, kBatchFinished } kind;
    int number = 0;
    BatchLine line;
    std::string output;
    LineResult result;
    BatchResult batch;
  };
  void Queue(Event event);
  void Work();
  void Apply(Event& event);

  // The queue between the runner and the feed's thread.
  std::mutex queue_mutex_;
  std::condition_variable queue_changed_;
  std::deque<Event> queue_;
  std::size_t queued_bytes_ = 0;
  bool busy_ = false;
  bool quit_ = false;

  // What the window takes; guarded by mutex_.
  mutable std::mutex mutex_;
  CompileWatch watch_;
  OutputLog log_;
  std::vector<Range> ranges_;  // per step: its part of the log
  std::deque<ShownLine> pending_;
  bool dropped_ = false;

  std::thread worker_;  // last: starts once everything above is made
};

}  // namespace varnel
