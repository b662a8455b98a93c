// What the compile console shows, gathered from the batch runner's events and
// taken by the window at its own pace: the output as a terminal shows it (all of
// it in an OutputLog, with a sparse LineIndex of where its lines start, so the
// view reads back only the lines it shows and Next Error finds the next error
// line without any line kept in memory), the steps, the counts and the status.
//
// The events only queue what they carry and return, so the runner goes back to
// reading the tool's output at once; a thread of the feed's own works through
// the queue at a lower priority, and while a tool floods the output it works a
// tenth of the time and rests the rest. The output waits in a Backlog, which
// keeps what that thread has not reached on disk past a bound in memory: however
// far a tool outruns the thread, the runner never waits for it. Every member may
// be called from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "compile/compile_watch.h"
#include "console/backlog.h"
#include "console/line_index.h"
#include "console/output_log.h"

namespace varnel {

// Where the run stands, as ConsoleFeed::Take finds it.
struct ConsoleUpdate {
  std::string current;  // the line being written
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
  std::uint64_t problems_changed = 0;  // grows when Problems() has changed
};

// The part of the output one step wrote (or the whole run's): finished lines,
// numbered over the whole run, and the line being written when it is the step's.
struct OutputSpan {
  std::uint64_t first = 0;
  std::uint64_t end = 0;      // past the last finished line
  bool live = false;          // the line being written belongs here
  std::string current;        // that line, empty when not live
  std::uint64_t longest = 0;  // the longest line of the run so far, in bytes

  bool operator==(const OutputSpan&) const = default;
};

class ConsoleFeed : public BatchEvents {
 public:
  // The most output bytes worked through at once.
  static constexpr std::size_t kPiece = std::size_t{1} << 20;

  explicit ConsoleFeed(std::vector<BatchStep> plan, std::size_t log_memory = std::size_t{1} << 20);
  ~ConsoleFeed() override;
  ConsoleFeed(const ConsoleFeed&) = delete;
  ConsoleFeed& operator=(const ConsoleFeed&) = delete;

  void LineStarted(int number, const BatchLine& line) override;
  void Output(std::string_view chunk) override;
  void LineFinished(const LineResult& result) override;
  void BatchFinished(const BatchResult& result) override;

  // Returns once every event so far has been worked through.
  void Flush();
  // Set before the run: see CompileWatch::SetStopAtFailure.
  void SetStopAtFailure(bool stop);
  // The runner's go-on rule: whether the batch goes on after `result`'s line,
  // once the feed has worked through everything before it.
  bool GoOn(const LineResult& result);
  // The problems reported so far (CompileWatch::problems).
  std::vector<Problem> Problems() const;
  // The next line of problem `problem` after line `after`, from its first line
  // again past its last; nothing for a problem out of range.
  std::optional<std::uint64_t> NextProblemLine(std::size_t problem,
                                               std::optional<std::uint64_t> after) const;
  ConsoleUpdate Take(BatchClock::time_point now);
  // One step's part of the output (step -1: the whole run).
  OutputSpan Span(int step) const;
  // Finished lines from `first` on, `count` at most, each cut after `max_bytes`
  // (at a character's start): only what a view shows of a long line is read.
  std::vector<std::string> Lines(std::uint64_t first, std::size_t count,
                                 std::size_t max_bytes = std::size_t(-1)) const;
  // The first error or leak line of the step's part after line `after`, from its
  // start again past its end (from its start when `after` lies outside it);
  // nothing when the part has none.
  std::optional<std::uint64_t> NextError(int step, std::optional<std::uint64_t> after) const;
  // The first line of the step's part after line `after` that holds `text`,
  // the case of a to z ignored, from its start again past its end; nothing
  // when no line holds it or the text is empty.
  std::optional<std::uint64_t> Find(int step, std::string_view text,
                                    std::optional<std::uint64_t> after) const;
  // Writes all the output so far to a file (throws platform::FileError).
  void SaveTo(const std::string& path) const;
  // The output so far, in bytes.
  std::uint64_t size() const;
  // The level the batch compiles (CompileWatch::Level), and its path.
  std::string Level() const;
  std::string LevelPath() const;
  // CompileWatch::GameFolderWords.
  std::vector<std::string> GameFolderWords(const std::string& folder) const;

 private:
  struct Range {
    std::uint64_t first = 0;  // lines
    std::uint64_t end = 0;
    bool open = false;
  };

  struct Event {
    enum Kind { kLineStarted, kOutput, kLineFinished, kBatchFinished } kind = kOutput;
    int number = 0;
    BatchLine line;
    std::size_t bytes = 0;  // kOutput: its bytes in the backlog
    LineResult result;
    BatchResult batch;
  };
  // While a tool floods the output, the time rested after each piece, as a
  // multiple of the time the piece took.
  static constexpr int kRestPerWork = 9;
  // Output coming in faster than this is a flood: tools print a few kilobytes
  // a second, and a flood's rests keep up with far more than this.
  static constexpr double kFloodBytesPerSecond = 1 << 20;

  void Queue(Event event);
  void Work();
  // Waits `worked` times kRestPerWork, or until Flush or the end.
  void Rest(std::chrono::steady_clock::duration worked);
  void Apply(Event& event, std::string_view output);  // output: kOutput's bytes
  Range RangeOf(int step) const;
  // The first line in [from, to) whose kind is one of `marks`.
  std::optional<std::uint64_t> FindMarked(std::uint64_t from, std::uint64_t to,
                                          unsigned marks) const;
  // Reads lines [first, first + count) of one block.
  void ReadBlock(std::size_t block, std::uint64_t first, std::size_t count, std::size_t max_bytes,
                 std::vector<std::string>& out) const;

  // The queue between the runner and the feed's thread.
  std::mutex queue_mutex_;
  std::condition_variable queue_changed_;
  std::deque<Event> queue_;
  // Past a megabyte the backlog goes to disk. The memory of the backlog, the
  // log and the piece below is touched once, before the run: a page first
  // touched while a tool floods the output costs the tool too.
  Backlog backlog_{std::size_t{1} << 20};
  std::string piece_;          // the feed's thread's piece of output, its room kept
  std::uint64_t arrived_ = 0;  // output bytes handed in so far
  int flushing_ = 0;           // callers of Flush waiting
  bool busy_ = false;
  bool quit_ = false;

  // What the window takes; guarded by mutex_.
  mutable std::mutex mutex_;
  CompileWatch watch_;
  OutputLog log_;
  LineIndex index_;
  std::uint64_t longest_ = 0;
  std::vector<Range> ranges_;  // per step: its part of the output

  std::thread worker_;  // last: starts once everything above is made
};

}  // namespace varnel
