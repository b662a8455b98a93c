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
// code. Other lines raise no events. With a go-on rule, the interpreter waits
// after each step's end marker until the runner lets it go on (StepGate), so a
// run the rule ends never starts its next step. %NAME% is expanded by the
// interpreter from the process environment; the variables of the run options
// only name the steps.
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
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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
  // The steps after whose end marker the interpreter waits for the runner.
  std::set<int> gated;
};

// `gate`: the pipe the interpreter waits on after each step but the last; empty:
// no waits.
MarkedBatch MarkSteps(std::string_view batch_text, const std::string& mark, const std::string& gate,
                      const VariableLookup& variables) {
  MarkedBatch marked;
  std::set<int> planned;
  for (const BatchStep& step : PlanBatch(batch_text, variables)) planned.insert(step.number);
  const std::vector<std::string> lines = SplitBatchLines(batch_text);
  // A line after one that ends in "^" belongs to it: it is no step of its own.
  std::set<int> numbers;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool continued = i > 0 && !lines[i - 1].empty() && lines[i - 1].back() == '^';
    if (planned.count(static_cast<int>(i) + 1) && !continued)
      numbers.insert(static_cast<int>(i) + 1);
  }
  int number = 0;
  for (const std::string& line : lines) {
    ++number;
    const bool step = numbers.count(number) > 0;
    if (step) {
      marked.steps[number] = ParseBatchLine(ExpandBatchVariables(line, variables));
      marked.text += "@echo " + mark + " start " + std::to_string(number) + "\r\n";
    }
    marked.text += line + "\r\n";
    if (!step || (!line.empty() && line.back() == '^')) continue;
    marked.text += "@echo " + mark + " end " + std::to_string(number) + " %ERRORLEVEL%\r\n";
    if (!gate.empty() && numbers.upper_bound(number) != numbers.end()) {
      // One line read from the pipe; "set" in a batch file leaves ERRORLEVEL as it was.
      marked.text += "@set /p VARNEL_GO=<\"" + gate + "\" 2>nul\r\n";
      marked.gated.insert(number);
    }
  }
  return marked;
}

// The interpreter's wait after a step: the marked batch reads a line from a
// named pipe of the run, which holds the interpreter until the runner writes
// that line. The runner writes it once the go-on rule lets the run go on; when
// the rule ends the run, the interpreter is ended while it waits, so the next
// step never starts. Each wait opens the pipe anew, and a fresh instance of it
// listens before an answer is written, ready for the next wait.
class StepGate {
 public:
  explicit StepGate(std::string name) : name_(std::move(name)), listening_(Listen(true)) {}
  ~StepGate() {
    Close(listening_);
    Close(answered_);
  }
  StepGate(const StepGate&) = delete;
  StepGate& operator=(const StepGate&) = delete;

  // False when the pipe could not be made: the batch then runs without waits.
  bool ready() const { return listening_ != nullptr; }
  const std::string& name() const { return name_; }
  // Signalled once the interpreter has opened the pipe to wait: the end marker it
  // printed before is there to read. Null without a pipe.
  HANDLE opened() const { return listening_ ? listening_->connect.hEvent : nullptr; }

  // Lets the waiting interpreter go on; false while it has not opened the pipe
  // yet (it does so right after printing the end marker).
  bool Answer() {
    if (!listening_) return true;  // no instance left to wait on: the interpreter does not wait
    DWORD ignored = 0;
    if (!listening_->connected &&
        !::GetOverlappedResult(listening_->pipe, &listening_->connect, &ignored, FALSE) &&
        ::GetLastError() == ERROR_IO_INCOMPLETE)
      return false;
    listening_->connected = true;
    Close(answered_);  // read long ago: a whole step has run since
    answered_ = std::move(listening_);
    listening_ = Listen(false);
    OVERLAPPED write{};
    write.hEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (write.hEvent) {
      static constexpr char kGo[] = "go\r\n";
      if (::WriteFile(answered_->pipe, kGo, sizeof kGo - 1, nullptr, &write) ||
          ::GetLastError() == ERROR_IO_PENDING) {
        // A few bytes into an empty pipe buffer: done at once.
        if (::WaitForSingleObject(write.hEvent, 2000) != WAIT_OBJECT_0) ::CancelIo(answered_->pipe);
        ::GetOverlappedResult(answered_->pipe, &write, &ignored, TRUE);
      }
      ::CloseHandle(write.hEvent);
    }
    return true;
  }

 private:
  struct Instance {
    HANDLE pipe = INVALID_HANDLE_VALUE;
    OVERLAPPED connect{};
    bool connected = false;
  };

  // An instance of the pipe waiting for the interpreter to open it.
  std::unique_ptr<Instance> Listen(bool first) {
    auto instance = std::make_unique<Instance>();
    instance->pipe = ::CreateNamedPipeA(
        name_.c_str(),
        PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 64, 64, 0,
        nullptr);
    if (instance->pipe == INVALID_HANDLE_VALUE) return nullptr;
    instance->connect.hEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!instance->connect.hEvent) {
      ::CloseHandle(instance->pipe);
      return nullptr;
    }
    if (!::ConnectNamedPipe(instance->pipe, &instance->connect)) {
      const DWORD error = ::GetLastError();
      instance->connected = error == ERROR_PIPE_CONNECTED;
      if (!instance->connected && error != ERROR_IO_PENDING) {
        Close(instance);
        return nullptr;
      }
    } else {
      instance->connected = true;
    }
    return instance;
  }

  static void Close(std::unique_ptr<Instance>& instance) {
    if (!instance) return;
    if (!instance->connected) {
      // The listen still pending is cancelled before its OVERLAPPED goes.
      DWORD ignored = 0;
      ::CancelIo(instance->pipe);
      ::GetOverlappedResult(instance->pipe, &instance->connect, &ignored, TRUE);
    }
    ::CloseHandle(instance->connect.hEvent);
    ::CloseHandle(instance->pipe);
    instance.reset();
  }

  std::string name_;
  std::unique_ptr<Instance> listening_;
  std::unique_ptr<Instance> answered_;
};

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
      if (what == "end") {
        Finish(number, code, false);
        // The interpreter now waits for the runner, unless the run ends here.
        if (!cut_ && batch_.gated.count(number)) ++waiting_;
      }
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
  // The waits the interpreter has reached that the run goes on from.
  int waiting() const { return waiting_; }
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
  int waiting_ = 0;
};

}  // namespace

BatchResult BatchRunner::Run(std::string_view batch_text, const BatchRunOptions& options) {
  const VariableLookup variables =
      options.variables ? options.variables : VariableLookup(EnvironmentVariable);
  static std::atomic<int> counter{0};
  const std::string run_id =
      std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++);
  const std::string mark = "::varnel-step-" + run_id + "::";
  // Without a go-on rule every line runs: nothing to wait for.
  std::optional<StepGate> gate;
  if (go_on_) gate.emplace("\\\\.\\pipe\\varnel-go-" + run_id);
  const MarkedBatch batch =
      MarkSteps(batch_text, mark, gate && gate->ready() ? gate->name() : std::string(), variables);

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
  int answered = 0;
  char buffer[4096];
  for (;;) {
    // Looked at on every pass: a tool that prints without pause is stopped too.
    // A cut ends the interpreter as Stop does, while it waits after the failed
    // step, so the next one never starts.
    if ((stop_ || reader.cut()) && !stopped && !cut) {
      (reader.cut() ? cut : stopped) = true;
      if (job.get())
        ::TerminateJobObject(job.get(), 1);
      else
        ::TerminateProcess(process_handle.get(), 1);
    }
    if (!stopped && !cut && answered < reader.waiting() && gate->Answer()) ++answered;
    // Looked at before the output: once the interpreter waits, the end marker it
    // printed before is in the pipe.
    HANDLE opened = gate && !stopped && !cut ? gate->opened() : nullptr;
    const bool waits = opened && ::WaitForSingleObject(opened, 0) == WAIT_OBJECT_0;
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
    if (waits) {
      // All is read and the wait is still not answered: its end marker went
      // elsewhere (a block whose output goes to a file), and the interpreter
      // goes on as it would without the wait.
      gate->Answer();
      if (answered < reader.waiting()) ++answered;
      continue;
    }
    // Nothing to read yet. The interpreter opening the pipe to wait ends the
    // pause at once, so a step's wait stays short.
    if (opened)
      ::WaitForSingleObject(opened, 15);
    else
      ::Sleep(15);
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
