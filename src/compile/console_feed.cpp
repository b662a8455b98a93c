#include "compile/console_feed.h"

#include <algorithm>

#include "platform/platform.h"

namespace varnel {

namespace {

// The marks the index keeps per block: the kinds Next Error looks for.
constexpr unsigned Mark(OutputKind kind) {
  return 1u << static_cast<unsigned>(kind);
}
constexpr unsigned kErrorMarks = Mark(OutputKind::kError) | Mark(OutputKind::kLeak);

// `line` cut to at most `max_bytes`, at the start of a UTF-8 character.
std::string_view CutLine(std::string_view line, std::size_t max_bytes) {
  if (line.size() <= max_bytes) return line;
  std::size_t end = max_bytes;
  while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
  return line.substr(0, end);
}

}  // namespace

ConsoleFeed::ConsoleFeed(std::vector<BatchStep> plan, std::size_t log_memory)
    : piece_(TouchedRoom(kPiece)),
      watch_(std::move(plan)),
      log_(log_memory),
      ranges_(watch_.steps().size()) {
  watch_.SetLineSink([this](std::string_view line, OutputKind kind) {
    log_.Append(line);
    log_.Append("\n");
    index_.Add(line.size() + 1, Mark(kind));
    longest_ = std::max<std::uint64_t>(longest_, line.size());
  });
  worker_ = std::thread([this] { Work(); });
}

ConsoleFeed::~ConsoleFeed() {
  {
    std::lock_guard lock(queue_mutex_);
    quit_ = true;
  }
  queue_changed_.notify_all();
  worker_.join();
}

void ConsoleFeed::LineStarted(int number, const BatchLine& line) {
  Queue(Event{Event::kLineStarted, number, line, 0, {}, {}});
}

void ConsoleFeed::Output(std::string_view chunk) {
  if (chunk.empty()) return;
  std::lock_guard lock(queue_mutex_);
  // The bytes wait in the backlog, in memory or on disk, never for this feed's
  // thread: output that follows output only lengthens the event before it.
  backlog_.Write(chunk);
  arrived_ += chunk.size();
  if (!queue_.empty() && queue_.back().kind == Event::kOutput)
    queue_.back().bytes += chunk.size();
  else
    queue_.push_back(Event{Event::kOutput, 0, {}, chunk.size(), {}, {}});
  // Only a thread waiting for work is woken: one resting from a flood rests on.
  if (!busy_) queue_changed_.notify_all();
}

void ConsoleFeed::LineFinished(const LineResult& result) {
  Queue(Event{Event::kLineFinished, 0, {}, 0, result, {}});
}

void ConsoleFeed::BatchFinished(const BatchResult& result) {
  Queue(Event{Event::kBatchFinished, 0, {}, 0, {}, result});
}

void ConsoleFeed::Queue(Event event) {
  std::lock_guard lock(queue_mutex_);
  queue_.push_back(std::move(event));
  queue_changed_.notify_all();
}

void ConsoleFeed::Work() {
  // The runner's reading and the tools come first; this work may lag behind.
  platform::LowerThisThreadsPriority();
  const platform::ThreadOnOneProcessor one_processor;
  std::uint64_t arrived_before = 0;  // arrived_ when the last piece was taken
  auto taken_before = std::chrono::steady_clock::now();
  for (;;) {
    Event event;
    // Whether output came in faster than a flood's rate since the last piece.
    bool flooding = false;
    {
      std::unique_lock lock(queue_mutex_);
      if (queue_.empty()) {
        busy_ = false;
        queue_changed_.notify_all();  // Flush may be waiting for this
        queue_changed_.wait(lock, [&] { return !queue_.empty() || quit_; });
      }
      if (quit_) return;
      busy_ = true;
      Event& front = queue_.front();
      if (front.kind == Event::kOutput) {
        // A piece at a time, so the window never waits long for the lock below.
        event.kind = Event::kOutput;
        const std::size_t size = std::min(front.bytes, kPiece);
        backlog_.Take(size, piece_);
        front.bytes -= size;
        if (front.bytes == 0) queue_.pop_front();
        const auto now = std::chrono::steady_clock::now();
        flooding = static_cast<double>(arrived_ - arrived_before) >
                   std::chrono::duration<double>(now - taken_before).count() * kFloodBytesPerSecond;
        arrived_before = arrived_;
        taken_before = now;
      } else {
        event = std::move(front);
        queue_.pop_front();
      }
    }
    const auto started = std::chrono::steady_clock::now();
    {
      std::lock_guard lock(mutex_);
      Apply(event, piece_);
    }
    // A tool pouring out output (a flood of warnings) is left to run on its
    // own: while output comes in faster than kFloodBytesPerSecond, the console
    // works a tenth of the time and rests the rest, as even a second core's work
    // slows a tool that prints flat out. The output waits in the backlog
    // meanwhile, and once the flood ebbs the console catches up at full speed.
    if (flooding) Rest(std::chrono::steady_clock::now() - started);
  }
}

void ConsoleFeed::Rest(std::chrono::steady_clock::duration worked) {
  std::unique_lock lock(queue_mutex_);
  queue_changed_.wait_for(lock, worked * kRestPerWork, [&] { return quit_ || flushing_ > 0; });
}

void ConsoleFeed::Flush() {
  std::unique_lock lock(queue_mutex_);
  ++flushing_;  // no rest while someone waits for the work to be done
  queue_changed_.notify_all();
  queue_changed_.wait(lock, [&] { return (queue_.empty() && !busy_) || quit_; });
  --flushing_;
}

void ConsoleFeed::SetStopAtFailure(bool stop) {
  std::lock_guard lock(mutex_);
  watch_.SetStopAtFailure(stop);
}

bool ConsoleFeed::GoOn(const LineResult& result) {
  Flush();
  std::lock_guard lock(mutex_);
  return watch_.GoOn(result);
}

std::vector<Problem> ConsoleFeed::Problems() const {
  std::lock_guard lock(mutex_);
  return watch_.problems();
}

std::optional<std::uint64_t> ConsoleFeed::NextProblemLine(
    std::size_t problem, std::optional<std::uint64_t> after) const {
  std::lock_guard lock(mutex_);
  const std::vector<Problem>& problems = watch_.problems();
  if (problem >= problems.size() || problems[problem].lines.empty()) return std::nullopt;
  const std::vector<std::uint64_t>& lines = problems[problem].lines;
  if (after) {
    const auto next = std::upper_bound(lines.begin(), lines.end(), *after);
    if (next != lines.end()) return *next;
  }
  return lines.front();
}

void ConsoleFeed::Apply(Event& event, std::string_view output) {
  // A step's part begins and ends at a line's start: the line a step leaves
  // unfinished is ended when it ends.
  switch (event.kind) {
    case Event::kLineStarted:
      watch_.LineStarted(event.number, event.line);
      if (watch_.current() >= 0)
        ranges_[static_cast<std::size_t>(watch_.current())] =
            Range{index_.lines(), index_.lines(), true};
      break;
    case Event::kOutput:
      watch_.Output(output);
      break;
    case Event::kLineFinished: {
      const int step = watch_.current();
      watch_.LineFinished(event.result);
      if (step >= 0) {
        Range& range = ranges_[static_cast<std::size_t>(step)];
        range.end = index_.lines();
        range.open = false;
      }
      break;
    }
    case Event::kBatchFinished:
      watch_.BatchFinished(event.batch);
      for (Range& range : ranges_) {
        if (range.open) range = Range{range.first, index_.lines(), false};
      }
      break;
  }
}

ConsoleUpdate ConsoleFeed::Take(BatchClock::time_point now) {
  std::lock_guard lock(mutex_);
  ConsoleUpdate update;
  update.current = watch_.current_line();
  update.current_step = watch_.current();
  update.steps = watch_.steps();
  update.errors = watch_.errors();
  update.warnings = watch_.warnings();
  update.leaks = watch_.leaks();
  update.status = watch_.Status(now);
  update.leak_advice = watch_.LeakAdvice();
  if (!update.leak_advice.empty()) {
    update.leak_entity = watch_.leak_entity();
    update.pointfile = watch_.Pointfile();
  }
  update.finished = watch_.finished();
  update.succeeded = watch_.Succeeded();
  update.problems_changed = watch_.problems_changed();
  return update;
}

ConsoleFeed::Range ConsoleFeed::RangeOf(int step) const {
  if (step < 0 || static_cast<std::size_t>(step) >= ranges_.size())
    return Range{0, index_.lines(), true};
  Range range = ranges_[static_cast<std::size_t>(step)];
  if (range.open) range.end = index_.lines();
  range.open = range.open && step == watch_.current();
  return range;
}

OutputSpan ConsoleFeed::Span(int step) const {
  std::lock_guard lock(mutex_);
  const Range range = RangeOf(step);
  OutputSpan span{range.first, range.end, range.open, {}, longest_};
  if (span.live) span.current = watch_.current_line();
  return span;
}

void ConsoleFeed::ReadBlock(std::size_t block, std::uint64_t first, std::size_t count,
                            std::size_t max_bytes, std::vector<std::string>& out) const {
  const LineIndex::Block b = index_.At(block);
  if (b.end_line - b.first_line == 1) {
    // A line alone in its block: read only as much of it as is asked for.
    // A byte more than asked for tells whether the cut falls inside a character.
    const std::uint64_t size = b.end - b.begin - 1;
    const std::uint64_t read = size > max_bytes ? std::uint64_t{max_bytes} + 1 : size;
    out.emplace_back(CutLine(log_.Read(b.begin, b.begin + read), max_bytes));
    return;
  }
  const std::string text = log_.Read(b.begin, b.end);
  const std::string_view view(text);
  std::size_t at = 0;
  for (std::uint64_t line = b.first_line; line < first + count && at < text.size(); ++line) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (line >= first) out.emplace_back(CutLine(view.substr(at, end - at), max_bytes));
    at = end + 1;
  }
}

std::vector<std::string> ConsoleFeed::Lines(std::uint64_t first, std::size_t count,
                                            std::size_t max_bytes) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  const std::uint64_t end = std::min<std::uint64_t>(index_.lines(), first + count);
  if (first >= end) return out;
  out.reserve(static_cast<std::size_t>(end - first));
  for (std::size_t block = index_.BlockOf(first); first < end; ++block) {
    const std::size_t before = out.size();
    ReadBlock(block, first, static_cast<std::size_t>(end - first), max_bytes, out);
    if (out.size() == before) break;  // the log failed us
    first += out.size() - before;
  }
  return out;
}

std::optional<std::uint64_t> ConsoleFeed::FindMarked(std::uint64_t from, std::uint64_t to,
                                                     unsigned marks) const {
  if (from >= to) return std::nullopt;
  // Blocks without such a line are passed over without reading them.
  for (std::size_t block = index_.BlockOf(from); block < index_.blocks(); ++block) {
    const LineIndex::Block b = index_.At(block);
    if (b.first_line >= to) break;
    if ((b.marks & marks) == 0) continue;
    std::vector<std::string> lines;
    const std::uint64_t first = std::max(from, b.first_line);
    ReadBlock(block, first, static_cast<std::size_t>(std::min(to, b.end_line) - first),
              std::size_t(-1), lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if ((Mark(ClassifyOutputLine(lines[i])) & marks) != 0) return first + i;
    }
  }
  return std::nullopt;
}

std::optional<std::uint64_t> ConsoleFeed::NextError(int step,
                                                    std::optional<std::uint64_t> after) const {
  std::lock_guard lock(mutex_);
  const Range range = RangeOf(step);
  const std::uint64_t start =
      after && *after >= range.first && *after < range.end ? *after + 1 : range.first;
  if (auto found = FindMarked(start, range.end, kErrorMarks)) return found;
  return FindMarked(range.first, start, kErrorMarks);
}

std::optional<std::uint64_t> ConsoleFeed::Find(int step, std::string_view text,
                                               std::optional<std::uint64_t> after) const {
  if (text.empty()) return std::nullopt;
  const std::string wanted = platform::UpperCase(std::string(text));
  const OutputSpan span = Span(step);
  const std::uint64_t start =
      after && *after >= span.first && *after < span.end ? *after + 1 : span.first;
  // Read a block of lines at a time: a run's output may be far larger than memory.
  constexpr std::size_t kLinesRead = 1024;
  const auto find_in = [&](std::uint64_t from, std::uint64_t to) -> std::optional<std::uint64_t> {
    while (from < to) {
      const std::vector<std::string> lines =
          Lines(from, static_cast<std::size_t>(std::min<std::uint64_t>(kLinesRead, to - from)));
      if (lines.empty()) break;
      for (std::size_t i = 0; i < lines.size(); ++i)
        if (platform::UpperCase(lines[i]).find(wanted) != std::string::npos) return from + i;
      from += lines.size();
    }
    return std::nullopt;
  };
  if (auto found = find_in(start, span.end)) return found;
  return find_in(span.first, start);
}

void ConsoleFeed::SaveTo(const std::string& path) const {
  std::lock_guard lock(mutex_);
  log_.SaveTo(path, watch_.current_line());
}

std::uint64_t ConsoleFeed::size() const {
  std::lock_guard lock(mutex_);
  return log_.size();
}

std::string ConsoleFeed::Level() const {
  std::lock_guard lock(mutex_);
  return watch_.Level();
}

std::string ConsoleFeed::LevelPath() const {
  std::lock_guard lock(mutex_);
  return watch_.LevelPath();
}

std::vector<std::string> ConsoleFeed::GameFolderWords(const std::string& folder) const {
  std::lock_guard lock(mutex_);
  return watch_.GameFolderWords(folder);
}

}  // namespace varnel
