// The batch runner on Windows: the system's command interpreter runs the batch
// ("cmd /d /s /c"), with its own reading of every line, so a batch behaves as it
// does when started by hand. The interpreter and the tools it starts share one
// pipe for their output, which comes through the events as it comes, and one job
// object, which Stop ends.
//
// The interpreter does not say where one line ends and the next begins. So the
// interpreter runs a copy of the batch, in the temporary folder, in which every
// step (a line that runs a program or copies, as PlanBatch lists them) sits
// between two quiet marker lines: "@echo <mark> start N" before it and
// "@echo <mark> end N %ERRORLEVEL%" after it. The runner takes the markers out of
// the output and raises LineStarted and LineFinished for the step, with its exit
// code. Other lines raise no events. %NAME% is expanded by the interpreter from
// the process environment; the variables of the run options only name the steps.
// Inside a parenthesised block the interpreter expands the whole block at once,
// so the exit codes reported there are those from before the block.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// The platform layer's own calls carry these names.
#undef CopyFile
#undef DeleteFile

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "compile/batch_runner.h"
#include "platform/platform.h"

namespace varnel {

namespace {

// Closes a handle when it goes out of scope.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE h = nullptr) : h_(h) {}
  ~OwnedHandle() {
    if (h_ && h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  HANDLE get() const { return h_; }
  HANDLE* put() { return &h_; }
  void reset(HANDLE h = nullptr) {
    this->~OwnedHandle();
    h_ = h;
  }

 private:
  HANDLE h_;
};

// %ComSpec%, or cmd.exe in the system folder.
std::string CommandInterpreter() {
  char buffer[MAX_PATH * 4];
  DWORD n = ::GetEnvironmentVariableA("ComSpec", buffer, sizeof buffer);
  if (n > 0 && n < sizeof buffer) return std::string(buffer, n);
  n = ::GetSystemDirectoryA(buffer, sizeof buffer);
  return std::string(buffer, n) + "\\cmd.exe";
}

// A job whose processes all end when it is closed or terminated.
HANDLE CreateKillJob() {
  HANDLE job = ::CreateJobObjectA(nullptr, nullptr);
  if (!job) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  return job;
}

// A batch that could not be run at all: the message, and a failed result.
BatchResult FailBeforeRunning(BatchEvents& events, std::atomic<bool>& stop,
                              const std::string& message) {
  if (!message.empty()) events.Output(message);
  BatchResult result;
  result.exit_code = 1;
  result.any_failed = true;
  result.stopped = stop.exchange(false);
  events.BatchFinished(result);
  return result;
}

// The batch with its steps between marker lines, and the steps by line number.
struct MarkedBatch {
  std::string text;
  std::map<int, BatchLine> steps;
};

MarkedBatch MarkSteps(std::string_view batch_text, const std::string& mark,
                      const VariableLookup& variables) {
  MarkedBatch marked;
  std::set<int> numbers;
  for (const BatchStep& step : PlanBatch(batch_text, variables)) numbers.insert(step.number);
  int number = 0;
  bool continued = false;  // the line before ended in "^": this one belongs to it
  for (const std::string& line : SplitBatchLines(batch_text)) {
    ++number;
    const bool step = numbers.count(number) && !continued;
    if (step) {
      marked.steps[number] = ParseBatchLine(ExpandBatchVariables(line, variables));
      marked.text += "@echo " + mark + " start " + std::to_string(number) + "\r\n";
    }
    marked.text += line + "\r\n";
    continued = !line.empty() && line.back() == '^';
    if (step && !continued)
      marked.text += "@echo " + mark + " end " + std::to_string(number) + " %ERRORLEVEL%\r\n";
  }
  return marked;
}

// Takes the marker lines out of the interpreter's output and turns them into
// line events; the rest goes on as output.
class MarkReader {
 public:
  MarkReader(BatchEvents& events, const std::string& mark, const MarkedBatch& batch,
             std::string folder, GoOnRule go_on)
      : events_(events),
        mark_(mark + " "),
        batch_(batch),
        folder_(std::move(folder)),
        go_on_(std::move(go_on)) {}

  void Take(std::string_view chunk) {
    if (cut_) return;  // what the interpreter printed past the cut is not shown
    pending_.append(chunk);
    for (;;) {
      const std::size_t at = pending_.find(mark_);
      if (at == std::string::npos) break;
      const std::size_t end = pending_.find('\n', at);
      if (end == std::string::npos) {
        Pass(at);  // the marker line is not complete yet
        return;
      }
      Pass(at);
      const std::size_t line_end = pending_.find('\n');
      std::istringstream words(pending_.substr(mark_.size(), line_end - mark_.size()));
      pending_.erase(0, line_end + 1);
      std::string what;
      int number = 0, code = 0;
      words >> what >> number >> code;
      if (what == "start") Start(number);
      if (what == "end") Finish(number, code, false);
    }
    // Keep an end that may be the beginning of a marker.
    std::size_t keep = std::min(pending_.size(), mark_.size() - 1);
    while (keep > 0 && pending_.compare(pending_.size() - keep, keep, mark_, 0, keep) != 0) --keep;
    Pass(pending_.size() - keep);
  }

  // The run has ended: what is left is output, and a step still open ends with
  // the interpreter.
  void End(int exit_code, bool stopped) {
    if (cut_) return;
    Pass(pending_.size());
    if (open_ != 0) Finish(open_, exit_code == 0 && !stopped ? 1 : exit_code, stopped);
  }

  int failed() const { return failed_; }
  // go_on turned down the line after a finished one: the interpreter is to end.
  bool cut() const { return cut_; }

 private:
  void Pass(std::size_t n) {
    if (n == 0) return;
    events_.Output(std::string_view(pending_).substr(0, n));
    pending_.erase(0, n);
  }
  void Start(int number) {
    const auto step = batch_.steps.find(number);
    if (step == batch_.steps.end()) return;
    open_ = number;
    started_ = BatchClock::now();
    events_.LineStarted(number, step->second);
  }
  void Finish(int number, int code, bool stopped) {
    if (number != open_) return;
    LineResult done;
    done.number = number;
    done.line = batch_.steps.at(number);
    done.started = started_;
    done.ended = BatchClock::now();
    // The interpreter refuses a copy onto the file itself, which has nothing to do.
    if (code != 0 && !stopped && CopiesOntoItself(done.line, folder_)) code = 0;
    done.exit_code = code;
    done.stopped = stopped;
    done.failed = stopped || code != 0;
    if (done.failed) ++failed_;
    open_ = 0;
    events_.LineFinished(done);
    // Only a step still to come is cut.
    if (go_on_ && !stopped && batch_.steps.upper_bound(number) != batch_.steps.end() &&
        !go_on_(done)) {
      cut_ = true;
      pending_.clear();
    }
  }

  BatchEvents& events_;
  const std::string mark_;
  const MarkedBatch& batch_;
  const std::string folder_;
  std::string pending_;
  int open_ = 0;
  BatchClock::time_point started_{};
  int failed_ = 0;
  GoOnRule go_on_;
  bool cut_ = false;
};

}  // namespace

BatchResult BatchRunner::Run(std::string_view batch_text, const BatchRunOptions& options) {
  const VariableLookup variables =
      options.variables ? options.variables : VariableLookup(EnvironmentVariable);
  static std::atomic<int> counter{0};
  const std::string run_id =
      std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++);
  const std::string mark = "::varnel-step-" + run_id + "::";
  const MarkedBatch batch = MarkSteps(batch_text, mark, variables);

  // The interpreter reads batch files only: the marked copy goes into one.
  char temp[MAX_PATH + 1];
  const DWORD n = ::GetTempPathA(sizeof temp, temp);
  const std::string path = std::string(temp, n) + "varnel-run-" + run_id + ".bat";
  try {
    platform::WriteFileBytes(path, batch.text);
  } catch (const platform::FileError& e) {
    return FailBeforeRunning(events_, stop_, std::string(e.what()) + "\n");
  }

  // One pipe for standard output and error; input is the null device.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  OwnedHandle read_end, write_end;
  OwnedHandle nul(::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                OPEN_EXISTING, 0, nullptr));
  const bool piped = ::CreatePipe(read_end.put(), write_end.put(), &inherit, 0) &&
                     ::SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nul.get();
  startup.hStdOutput = write_end.get();
  startup.hStdError = write_end.get();
  PROCESS_INFORMATION process{};
  const std::string interpreter = CommandInterpreter();
  // With /s the interpreter takes off the outer quotes and keeps the inner ones.
  std::string command = "\"" + interpreter + "\" /d /s /c \"\"" + path + "\"\"";
  const std::string folder = options.folder.empty() ? platform::GetCurrentDir() : options.folder;
  const bool started = !stop_ && piped &&
                       ::CreateProcessA(interpreter.c_str(), command.data(), nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr,
                                        folder.c_str(), &startup, &process);
  if (!started) {
    platform::DeleteFile(path);
    return FailBeforeRunning(events_, stop_,
                             stop_ ? std::string()
                                   : "The command interpreter " + interpreter +
                                         " cannot be started in " + folder + "\n");
  }
  BatchResult result;
  OwnedHandle process_handle(process.hProcess), thread(process.hThread);
  // Without the job (a system that refuses nested jobs), Stop ends the interpreter only.
  OwnedHandle job(CreateKillJob());
  if (job.get() && !::AssignProcessToJobObject(job.get(), process_handle.get())) job.reset();
  ::ResumeThread(thread.get());
  write_end.reset();  // the pipe ends when the interpreter and every tool have closed it

  MarkReader reader(events_, mark, batch, folder, go_on_);
  bool stopped = false;
  bool cut = false;
  char buffer[4096];
  for (;;) {
    // Looked at on every pass: a tool that prints without pause is stopped too.
    // A cut ends the interpreter as Stop does, before the next line has done
    // much: the step after a failed one has only just started.
    if ((stop_ || reader.cut()) && !stopped && !cut) {
      (reader.cut() ? cut : stopped) = true;
      if (job.get())
        ::TerminateJobObject(job.get(), 1);
      else
        ::TerminateProcess(process_handle.get(), 1);
    }
    DWORD available = 0;
    if (!::PeekNamedPipe(read_end.get(), nullptr, 0, nullptr, &available, nullptr)) break;
    if (available > 0) {
      DWORD got = 0;
      if (!::ReadFile(read_end.get(), buffer, std::min<DWORD>(available, sizeof buffer), &got,
                      nullptr))
        break;
      reader.Take(std::string_view(buffer, got));
      continue;
    }
    ::Sleep(15);  // nothing to read yet
  }
  ::WaitForSingleObject(process_handle.get(), INFINITE);
  DWORD exit_code = 1;
  ::GetExitCodeProcess(process_handle.get(), &exit_code);
  platform::DeleteFile(path);

  reader.End(static_cast<int>(exit_code), stopped);
  result.exit_code = static_cast<int>(exit_code);
  result.failed_lines = reader.failed();
  stop_ = false;  // a Stop after the interpreter ended cut nothing short
  result.stopped = stopped;
  result.cut_short = cut;
  result.any_failed = result.failed_lines > 0 || result.exit_code != 0 || result.stopped;
  events_.BatchFinished(result);
  return result;
}

BatchResult BatchRunner::RunFile(const std::string& path, const BatchRunOptions& options) {
  std::string text;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))
    return FailBeforeRunning(events_, stop_, "Cannot open file " + path + "\n");
  try {
    text = platform::ReadFileBytes(path);
  } catch (const platform::FileError&) {
    return FailBeforeRunning(events_, stop_, "Cannot open file " + path + "\n");
  }
  return Run(text, options);
}

void BatchRunner::Stop() {
  stop_ = true;
}

}  // namespace varnel
