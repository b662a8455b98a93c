// The batch runner on Windows: the system's command interpreter runs the batch
// file as a whole ("cmd /d /s /c"), with its own reading of every line, so a
// batch behaves exactly as it does when started by hand. The interpreter and the
// tools it starts share one pipe for their output, which comes through the events
// as it comes, and one job object, which Stop ends.
//
// The interpreter does not report where one line ends and the next begins, so a
// run is one line to the events: the interpreter's command line, numbered 1, with
// the batch's exit code (that of the last command it ran). %NAME% is expanded by
// the interpreter from the process environment.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// The platform layer's own calls carry these names.
#undef CopyFile
#undef DeleteFile

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>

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

BatchResult ReportUnreadable(BatchEvents& events, std::atomic<bool>& stop,
                             const std::string& path) {
  events.Output("Cannot open file " + path + "\n");
  BatchResult result;
  result.exit_code = 1;
  result.any_failed = true;
  result.stopped = stop.exchange(false);
  events.BatchFinished(result);
  return result;
}

}  // namespace

BatchResult BatchRunner::Run(std::string_view batch_text, const BatchRunOptions& options) {
  // The interpreter reads batch files only: the text goes into one first.
  static std::atomic<int> counter{0};
  char temp[MAX_PATH + 1];
  const DWORD n = ::GetTempPathA(sizeof temp, temp);
  const std::string path = std::string(temp, n) + "varnel-run-" +
                           std::to_string(::GetCurrentProcessId()) + "-" +
                           std::to_string(counter++) + ".bat";
  try {
    platform::WriteFileBytes(path, std::string(batch_text));
  } catch (const platform::FileError& e) {
    events_.Output(std::string(e.what()) + "\n");
    return ReportUnreadable(events_, stop_, path);
  }
  BatchResult result = RunFile(path, options);
  platform::DeleteFile(path);
  return result;
}

BatchResult BatchRunner::RunFile(const std::string& path, const BatchRunOptions& options) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return ReportUnreadable(events_, stop_, path);

  BatchLine line;
  line.command = BatchCommand::kProgram;
  line.quiet = true;  // the interpreter shows the batch's lines itself
  line.program = CommandInterpreter();
  line.parameters = "/d /s /c \"\"" + path + "\"\"";
  line.arguments = {"/d", "/s", "/c", "\"" + path + "\""};
  line.text = "\"" + line.program + "\" " + line.parameters;
  LineResult done;
  done.number = 1;
  done.line = line;
  done.started = BatchClock::now();
  events_.LineStarted(1, line);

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
  std::string command = line.text;
  const std::string folder = options.folder.empty() ? platform::GetCurrentDir() : options.folder;
  const bool started = !stop_ && piped &&
                       ::CreateProcessA(line.program.c_str(), command.data(), nullptr, nullptr,
                                        TRUE, CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr,
                                        folder.c_str(), &startup, &process);
  if (!started) {
    if (!stop_)
      events_.Output("The command interpreter " + line.program + " cannot be started in " + folder +
                     "\n");
    done.stopped = stop_;
    done.exit_code = 1;
    done.failed = true;
    done.ended = BatchClock::now();
    events_.LineFinished(done);
    BatchResult result;
    result.exit_code = 1;
    result.any_failed = true;
    result.failed_lines = 1;
    result.stopped = stop_.exchange(false);
    events_.BatchFinished(result);
    return result;
  }
  OwnedHandle process_handle(process.hProcess), thread(process.hThread);
  // Without the job (a system that refuses nested jobs), Stop ends the interpreter only.
  OwnedHandle job(CreateKillJob());
  if (job.get() && !::AssignProcessToJobObject(job.get(), process_handle.get())) job.reset();
  ::ResumeThread(thread.get());
  write_end.reset();  // the pipe ends when the interpreter and every tool have closed it

  bool stopped = false;
  char buffer[4096];
  for (;;) {
    DWORD available = 0;
    if (!::PeekNamedPipe(read_end.get(), nullptr, 0, nullptr, &available, nullptr)) break;
    if (available > 0) {
      DWORD got = 0;
      if (!::ReadFile(read_end.get(), buffer, std::min<DWORD>(available, sizeof buffer), &got,
                      nullptr))
        break;
      events_.Output(std::string_view(buffer, got));
      continue;
    }
    if (stop_ && !stopped) {
      stopped = true;
      if (job.get())
        ::TerminateJobObject(job.get(), 1);
      else
        ::TerminateProcess(process_handle.get(), 1);
    }
    ::Sleep(15);  // nothing to read yet
  }
  ::WaitForSingleObject(process_handle.get(), INFINITE);
  DWORD exit_code = 1;
  ::GetExitCodeProcess(process_handle.get(), &exit_code);

  done.exit_code = static_cast<int>(exit_code);
  done.stopped = stopped;
  done.failed = stopped || exit_code != 0;
  done.ended = BatchClock::now();
  events_.LineFinished(done);
  BatchResult result;
  result.exit_code = done.exit_code;
  result.any_failed = done.failed;
  result.failed_lines = done.failed ? 1 : 0;
  result.stopped = stop_.exchange(false) || stopped;
  events_.BatchFinished(result);
  return result;
}

void BatchRunner::Stop() {
  stop_ = true;
}

}  // namespace varnel
