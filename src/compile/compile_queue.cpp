#include "compile/compile_queue.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

#include "platform/platform.h"
#include "platform/user_folder.h"

namespace varnel {

namespace {

constexpr std::string_view kJobHeading = "VARNEL queue job 1";
constexpr std::size_t kMaxOptions = 64;
constexpr std::string_view kRunning = "compiling";
constexpr std::string_view kIdle = "idle";

std::int64_t Now() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

// Reads "LENGTH\nBYTES\n" at `at`.
std::optional<std::string> ReadText(std::string_view text, std::size_t& at) {
  const std::size_t end = text.find('\n', at);
  if (end == std::string_view::npos || end == at || end - at > 12) return std::nullopt;
  std::size_t length = 0;
  const auto [stop, error] = std::from_chars(text.data() + at, text.data() + end, length);
  if (error != std::errc() || stop != text.data() + end) return std::nullopt;
  at = end + 1;
  if (length > text.size() - at || text.size() - at - length < 1 || text[at + length] != '\n')
    return std::nullopt;
  std::string value(text.substr(at, length));
  at += length + 1;
  return value;
}

std::string Path(const std::string& folder, std::string_view name) {
  return platform::IncludeTrailingDelimiter(folder) + std::string(name);
}

// A name for this console's files no other console picks.
std::string OwnId() {
  std::random_device random;
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return std::to_string(static_cast<std::uint64_t>(now) ^ (std::uint64_t{random()} << 20));
}

// A console's mark: "compiling TIME" or "idle TIME", TIME in seconds since 1970.
struct MarkText {
  bool compiling = false;
  std::int64_t when = 0;
};

std::optional<MarkText> ReadMark(const std::string& path) {
  std::string text;
  try {
    text = platform::ReadFileBytes(path);
  } catch (const platform::FileError&) {
    return std::nullopt;
  }
  const std::size_t space = text.find(' ');
  if (space == std::string::npos) return std::nullopt;
  const std::string_view state = std::string_view(text).substr(0, space);
  if (state != kRunning && state != kIdle) return std::nullopt;
  MarkText mark{state == kRunning, 0};
  const auto [stop, error] =
      std::from_chars(text.data() + space + 1, text.data() + text.size(), mark.when);
  if (error != std::errc() || stop != text.data() + text.size()) return std::nullopt;
  return mark;
}

}  // namespace

std::string EncodeQueueJob(const QueueJob& job) {
  std::string text(kJobHeading);
  text += '\n';
  const auto add = [&text](const std::string& value) {
    text += std::to_string(value.size()) + '\n' + value + '\n';
  };
  add(job.folder);
  add(job.batch_path);
  add(job.batch);
  add(std::to_string(job.options.size()));
  for (const std::string& option : job.options) add(option);
  return text;
}

std::optional<QueueJob> DecodeQueueJob(std::string_view text, std::string& problem) {
  if (!text.starts_with(kJobHeading) || text.size() == kJobHeading.size() ||
      text[kJobHeading.size()] != '\n') {
    problem = "it is not a job of VARNEL's queue";
    return std::nullopt;
  }
  std::size_t at = kJobHeading.size() + 1;
  QueueJob job;
  std::optional<std::string> count;
  for (std::string* value : {&job.folder, &job.batch_path, &job.batch}) {
    const std::optional<std::string> read = ReadText(text, at);
    if (!read) {
      problem = "it is cut short or damaged";
      return std::nullopt;
    }
    *value = *read;
  }
  count = ReadText(text, at);
  std::size_t options = 0;
  if (count) {
    const auto [stop, error] =
        std::from_chars(count->data(), count->data() + count->size(), options);
    if (error != std::errc() || stop != count->data() + count->size()) count.reset();
  }
  if (!count || options > kMaxOptions) {
    problem = "it is cut short or damaged";
    return std::nullopt;
  }
  for (std::size_t i = 0; i < options; ++i) {
    std::optional<std::string> option = ReadText(text, at);
    if (!option) {
      problem = "it is cut short or damaged";
      return std::nullopt;
    }
    job.options.push_back(std::move(*option));
  }
  if (at != text.size()) {
    problem = "it has more than one job in it";
    return std::nullopt;
  }
  if (job.batch_path.empty()) {
    problem = "it names no batch file";
    return std::nullopt;
  }
  return job;
}

std::string QueueFolder::In(const std::string& files_dir) {
  return Path(files_dir, "queue");
}

QueueFolder::~QueueFolder() {
  Unmark();
}

bool QueueFolder::Running() {
  const std::int64_t now = Now();
  for (const std::string& name : platform::ListFiles(folder_, "running-*.mark")) {
    const std::optional<MarkText> mark = ReadMark(Path(folder_, name));
    if (mark && mark->compiling && now - mark->when <= kMarkLifeSeconds &&
        mark->when - now <= kMarkLifeSeconds)
      return true;
  }
  return false;
}

void QueueFolder::Add(const QueueJob& job) {
  platform::ForceDirectories(folder_);
  // Named for the time, so the console takes jobs in the order they came.
  static std::atomic<unsigned> serial{0};
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  char name[64];
  std::snprintf(name, sizeof name, "%016lld-%04u.job", static_cast<long long>(ms),
                serial++ % 10000);
  platform::WriteFileBytes(Path(folder_, name), EncodeQueueJob(job));
}

void QueueFolder::Mark(bool compiling) {
  if (mark_.empty()) mark_ = Path(folder_, "running-" + OwnId() + ".mark");
  // A write flushes to disk: the mark is written when its state changes and
  // often enough to stay fresh, not at every call.
  const std::int64_t now = Now();
  if (marked_ && *marked_ == compiling && now - mark_written_ < kMarkLifeSeconds / 3) return;
  try {
    platform::ForceDirectories(folder_);
    platform::WriteFileBytes(mark_,
                             std::string(compiling ? kRunning : kIdle) + ' ' + std::to_string(now));
    marked_ = compiling;
    mark_written_ = now;
  } catch (const platform::FileError&) {
  }
  // Marks of consoles that ended without removing theirs.
  for (const std::string& name : platform::ListFiles(folder_, "running-*.mark")) {
    const std::string path = Path(folder_, name);
    if (path == mark_) continue;
    const std::optional<MarkText> mark = ReadMark(path);
    if (!mark || now - mark->when > 60 * kMarkLifeSeconds) platform::DeleteFile(path);
  }
}

void QueueFolder::Unmark() {
  if (!mark_.empty()) platform::DeleteFile(mark_);
  marked_.reset();
}

QueueFolder::Taken QueueFolder::Take() {
  Taken taken;
  if (mark_.empty()) mark_ = Path(folder_, "running-" + OwnId() + ".mark");
  for (const std::string& name : platform::ListFiles(folder_, "*.job")) {
    const std::string path = Path(folder_, name);
    const std::string mine = path + ".taken-" + platform::ExtractFileName(mark_);
    // Of two consoles taking the same job, one renames it.
    if (std::rename(path.c_str(), mine.c_str()) != 0) continue;
    std::string text;
    try {
      text = platform::ReadFileBytes(mine);
    } catch (const platform::FileError& e) {
      taken.problems.push_back(e.what());
      platform::DeleteFile(mine);
      continue;
    }
    platform::DeleteFile(mine);
    std::string problem;
    if (std::optional<QueueJob> job = DecodeQueueJob(text, problem))
      taken.jobs.push_back(std::move(*job));
    else
      taken.problems.push_back("The queued level " + name + " is left out: " + problem + ".");
  }
  return taken;
}

}  // namespace varnel
