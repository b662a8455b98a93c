#include "compile/console_feed.h"

#include "platform/platform.h"

namespace varnel {

namespace {

// The most bytes read back for a view: enough for kViewLines lines of ordinary
// length, bounded so a step with endless output reads back in bounded memory.
constexpr std::uint64_t kViewBytes = std::uint64_t{32} << 20;

// The newest `count` lines of a text of whole lines.
std::string_view LastLines(std::string_view text, std::size_t count) {
  std::size_t at = text.size();
  for (std::size_t seen = 0; at > 0; --at) {
    if (text[at - 1] == '\n' && at != text.size() && ++seen == count) break;
  }
  return text.substr(at);
}

}  // namespace

ConsoleFeed::ConsoleFeed(std::vector<BatchStep> plan, std::size_t log_memory)
    : watch_(std::move(plan)), log_(log_memory), ranges_(watch_.steps().size()) {
  watch_.SetLineSink([this](std::string_view line, OutputKind) {
    log_.Append(line);
    log_.Append("\n");
    pending_.push_back(ShownLine{std::string(line), watch_.current()});
    if (pending_.size() > kViewLines) {
      pending_.pop_front();
      dropped_ = true;
    }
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
  Queue(Event{Event::kLineStarted, number, line, {}, {}, {}});
}

void ConsoleFeed::Output(std::string_view chunk) {
  Queue(Event{Event::kOutput, 0, {}, std::string(chunk), {}, {}});
}

void ConsoleFeed::LineFinished(const LineResult& result) {
  Queue(Event{Event::kLineFinished, 0, {}, {}, result, {}});
}

void ConsoleFeed::BatchFinished(const BatchResult& result) {
  Queue(Event{Event::kBatchFinished, 0, {}, {}, {}, result});
}

void ConsoleFeed::Queue(Event event) {
  std::unique_lock lock(queue_mutex_);
  queue_changed_.wait(lock, [&] { return queued_bytes_ < kQueueBytes || quit_; });
  queued_bytes_ += event.output.size();
  queue_.push_back(std::move(event));
  queue_changed_.notify_all();
}

void ConsoleFeed::Work() {
  // The runner's reading and the tools come first; this work may lag behind.
  platform::LowerThisThreadsPriority();
  for (;;) {
    std::deque<Event> events;
    {
      std::unique_lock lock(queue_mutex_);
      busy_ = false;
      queue_changed_.notify_all();  // Flush may be waiting for this
      queue_changed_.wait(lock, [&] { return !queue_.empty() || quit_; });
      if (quit_) return;
      events.swap(queue_);
      queued_bytes_ = 0;
      busy_ = true;
    }
    queue_changed_.notify_all();  // room in the queue again
    for (Event& event : events) {
      std::lock_guard lock(mutex_);  // per event: the window waits one chunk at most
      Apply(event);
    }
  }
}

void ConsoleFeed::Flush() {
  std::unique_lock lock(queue_mutex_);
  queue_changed_.wait(lock, [&] { return (queue_.empty() && !busy_) || quit_; });
}

void ConsoleFeed::Apply(Event& event) {
  switch (event.kind) {
    case Event::kLineStarted:
      watch_.LineStarted(event.number, event.line);
      if (watch_.current() >= 0)
        ranges_[static_cast<std::size_t>(watch_.current())] = Range{log_.size(), log_.size(), true};
      break;
    case Event::kOutput:
      watch_.Output(event.output);
      break;
    case Event::kLineFinished: {
      const int step = watch_.current();
      watch_.LineFinished(event.result);  // ends the step's last line first
      if (step >= 0) {
        Range& range = ranges_[static_cast<std::size_t>(step)];
        range.end = log_.size();
        range.open = false;
      }
      break;
    }
    case Event::kBatchFinished:
      watch_.BatchFinished(event.batch);
      for (Range& range : ranges_) {
        if (range.open) range = Range{range.begin, log_.size(), false};
      }
      break;
  }
}

ConsoleUpdate ConsoleFeed::Take(BatchClock::time_point now) {
  std::lock_guard lock(mutex_);
  ConsoleUpdate update;
  update.lines.assign(std::make_move_iterator(pending_.begin()),
                      std::make_move_iterator(pending_.end()));
  pending_.clear();
  update.lines_dropped = dropped_;
  dropped_ = false;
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
  return update;
}

std::string ConsoleFeed::StepOutput(int step, std::string* current) {
  std::lock_guard lock(mutex_);
  pending_.clear();
  dropped_ = false;
  std::uint64_t begin = 0;
  std::uint64_t end = log_.size();
  bool live = true;
  if (step >= 0 && static_cast<std::size_t>(step) < ranges_.size()) {
    const Range& range = ranges_[static_cast<std::size_t>(step)];
    begin = range.begin;
    if (!range.open) end = range.end;
    live = step == watch_.current();
  }
  if (current) *current = live ? watch_.current_line() : std::string();
  const std::uint64_t from = end - begin > kViewBytes ? end - kViewBytes : begin;
  std::string text = log_.Read(from, end);
  if (from != begin) text.erase(0, text.find('\n') + 1);  // a cut-off first line
  return std::string(LastLines(text, kViewLines));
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

}  // namespace varnel
