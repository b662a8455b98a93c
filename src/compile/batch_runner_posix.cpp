// The batch runner on POSIX systems, which have no batch interpreter: the batch
// is carried out line by line, the built-in commands here and every program
// through the system's RunProcess.
#include <filesystem>
#include <fstream>

#include "compile/batch_program.h"
#include "compile/batch_runner.h"
#include "platform/platform.h"

namespace varnel {

namespace {

// The output of a built-in command where its line sends it: the file of its
// standard output redirection, or the run's output. Files named for the other
// streams are created, as the interpreter does.
bool WriteBuiltinOutput(const BatchLine& line, const std::string& folder, std::string_view text,
                        const std::function<void(std::string_view)>& output, std::string* error) {
  // Of several for the same stream the last one counts; the others are only made.
  const Redirection* to = nullptr;
  for (const auto& r : line.redirections) {
    if (r.fd == 1 && (r.kind == Redirection::kWrite || r.kind == Redirection::kAppend)) to = &r;
  }
  for (const auto& r : line.redirections) {
    if (r.kind != Redirection::kWrite && r.kind != Redirection::kAppend) continue;
    if (platform::IsNullDeviceName(r.path)) continue;
    const std::string path = r.path.starts_with('/') ? r.path : folder + "/" + r.path;
    std::ofstream file(path, std::ios::binary | (r.kind == Redirection::kAppend ? std::ios::app
                                                                                : std::ios::trunc));
    if (&r == to) file << text;
    if (!file) {
      *error = "The file \"" + path + "\" cannot be written.\n";
      return false;
    }
  }
  if (!to) output(text);
  return true;
}

std::string Resolve(const std::string& folder, const std::string& path) {
  return path.starts_with('/') ? path : folder + "/" + path;
}

// The result of COPY source [target]: a file into a folder or onto a file.
bool CopyCommand(const BatchLine& line, const std::string& folder, std::string* message) {
  const auto& args = line.arguments;
  if (args.empty() || args.size() > 2) {
    *message = "The syntax of the command is incorrect.\n";
    return false;
  }
  const std::string source = Resolve(folder, args[0]);
  std::string target = args.size() > 1 ? Resolve(folder, args[1]) : folder;
  if (platform::DirectoryExists(target))
    target = platform::IncludeTrailingDelimiter(target) + platform::ExtractFileName(source);
  if (!platform::FileExists(source)) {
    *message = "The system cannot find the file specified.\n        0 file(s) copied.\n";
    return false;
  }
  if (CopiesOntoItself(line, folder)) {
    *message = "        1 file(s) copied.\n";
    return true;
  }
  if (!platform::CopyFile(source, target)) {
    *message = "        0 file(s) copied.\n";
    return false;
  }
  *message = "        1 file(s) copied.\n";
  return true;
}

}  // namespace

BatchResult BatchRunner::Run(std::string_view batch_text, const BatchRunOptions& options) {
  const VariableLookup variables =
      options.variables ? options.variables : VariableLookup(EnvironmentVariable);
  std::string folder = options.folder.empty() ? platform::GetCurrentDir() : options.folder;
  if (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
  const auto output = [this](std::string_view chunk) { events_.Output(chunk); };
  bool echo = true;
  bool cut = false;
  BatchResult result;
  int number = 0;
  for (const auto& raw : SplitBatchLines(batch_text)) {
    ++number;
    if (stop_) {
      result.stopped = true;
      break;
    }
    LineResult done;
    done.number = number;
    done.line = ParseBatchLine(ExpandBatchVariables(raw, variables));
    const BatchLine& line = done.line;
    if (line.command == BatchCommand::kNothing) continue;
    if (cut) {
      result.cut_short = true;
      break;
    }
    done.started = BatchClock::now();
    events_.LineStarted(number, line);
    // The interpreter shows each line it runs after a prompt of the current folder.
    if (echo && !line.quiet) output("\n" + folder + ">" + line.text + "\n");
    std::string message;
    bool ok = true;
    switch (line.command) {
      case BatchCommand::kNothing:
        break;
      case BatchCommand::kEchoMode:
        echo = line.echo_on;
        break;
      case BatchCommand::kEcho: {
        // The interpreter ends what ECHO prints with CR LF, in a file and on screen.
        const std::string text =
            (line.echo_shows_mode ? (echo ? "ECHO is on." : "ECHO is off.") : line.echo_text) +
            "\r\n";
        ok = WriteBuiltinOutput(line, folder, text, output, &message);
        break;
      }
      case BatchCommand::kCd:
        if (line.arguments.empty()) {
          ok = WriteBuiltinOutput(line, folder, folder + "\n", output, &message);
        } else {
          std::string target =
              std::filesystem::path(Resolve(folder, line.arguments[0])).lexically_normal().string();
          if (target.size() > 1 && target.ends_with('/')) target.pop_back();
          if (platform::DirectoryExists(target)) {
            folder = target;
          } else {
            ok = false;
            message = "The system cannot find the path specified.\n";
          }
        }
        break;
      case BatchCommand::kPause:
        // The console takes no keys: the prompt is shown and the batch goes on.
        ok = WriteBuiltinOutput(line, folder, "Press any key to continue . . . \n", output,
                                &message);
        break;
      case BatchCommand::kCopy: {
        std::string copied;
        ok = CopyCommand(line, folder, &copied);
        std::string error;
        if (!WriteBuiltinOutput(line, folder, copied, output, &error)) {
          ok = false;
          message = error;
        }
        done.exit_code = ok ? 0 : 1;
        result.exit_code = done.exit_code;
        break;
      }
      case BatchCommand::kProgram: {
        const platform::ProgramStart start = FindBatchProgram(line.program, line.arguments, folder);
        if (!start.error.empty()) {
          ok = false;
          message = start.error;
          done.exit_code = 1;
        } else {
          const platform::ProcessOutcome outcome =
              platform::RunProcess({start.argv, folder, line.redirections, output, &stop_});
          if (!outcome.started) message = outcome.error;
          done.exit_code = outcome.exit_code;
          done.signal = outcome.signal;
          done.stopped = outcome.stopped;
          result.stopped = result.stopped || outcome.stopped;
          ok = outcome.started && outcome.exit_code == 0 && !outcome.stopped;
        }
        result.exit_code = done.exit_code;
        break;
      }
      case BatchCommand::kUnsupported:
        ok = false;
        message = "line " + std::to_string(number) + ": " +
                  (line.error.empty() ? "\"" + line.unsupported + "\" is not supported here"
                                      : line.error) +
                  ": " + line.text + "\n";
        break;
    }
    if (!message.empty()) output(message);
    if (!ok) {
      done.failed = true;
      if (done.exit_code == 0) done.exit_code = 1;
      result.any_failed = true;
      ++result.failed_lines;
    }
    done.ended = BatchClock::now();
    events_.LineFinished(done);
    // The lines after are left out; blank lines and comments cut nothing.
    cut = go_on_ && !done.stopped && !go_on_(done);
  }
  // A Stop that came after the last line cut nothing short: the run finished.
  stop_ = false;
  events_.BatchFinished(result);
  return result;
}

BatchResult BatchRunner::RunFile(const std::string& path, const BatchRunOptions& options) {
  std::string text;
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    try {
      text = platform::ReadFileBytes(path);
    } catch (const platform::FileError&) {
      error = std::make_error_code(std::errc::io_error);
    }
  } else {
    error = std::make_error_code(std::errc::no_such_file_or_directory);
  }
  if (error) {
    events_.Output("Cannot open file " + path + "\n");
    BatchResult result;
    result.exit_code = 1;
    result.any_failed = true;
    result.failed_lines = 0;
    result.stopped = stop_.exchange(false);
    events_.BatchFinished(result);
    return result;
  }
  return Run(text, options);
}

void BatchRunner::Stop() {
  stop_ = true;
}

}  // namespace varnel
