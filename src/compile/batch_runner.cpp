// The batch runner's reading of a batch file, the same on every system. Each
// system runs the batch in its own batch_runner_*.cpp.
#include "compile/batch_runner.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "compile/batch_script.h"
#include "platform/platform.h"

namespace varnel {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string LowerCase(std::string_view s) {
  std::string lower(s);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The built-in command word at the start of a command, in lower case, when the
// word is followed by the end, a blank or one of `delimiters`; else "".
std::string CommandWord(std::string_view command, std::string_view delimiters) {
  std::size_t n = 0;
  while (n < command.size() && IsLetter(command[n])) ++n;
  if (n < command.size() && !IsBlank(command[n]) &&
      delimiters.find(command[n]) == std::string_view::npos)
    return {};
  return LowerCase(command.substr(0, n));
}

// The interpreter's commands that a compile batch does not need and the runner
// does not carry out.
constexpr const char* kUnsupportedWords[] = {"if",       "for",   "goto", "call",
                                             "set",      "start", "exit", "setlocal",
                                             "endlocal", "pushd", "popd", "shift"};

// A command with its redirections taken out, or the first piece of syntax that
// the runner does not carry out.
struct Scanned {
  std::string command;
  std::vector<Redirection> redirections;
  std::string unsupported;
  std::string error;
};

// Reads a command as the interpreter does outside double quotes: "^" makes the
// next character plain, "|" and "&" join commands, "<" and ">" redirect.
Scanned ScanCommand(std::string_view s) {
  Scanned out;
  std::string& text = out.command;
  bool quoted = false;
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const char c = s[i];
    if (quoted || (c != '^' && c != '|' && c != '&' && c != '<' && c != '>')) {
      if (c == '"') quoted = !quoted;
      text += c;
      ++i;
      continue;
    }
    if (c == '^') {
      if (i + 1 < n) text += s[i + 1];
      i += 2;
      continue;
    }
    if (c == '|' || c == '&') {
      out.unsupported = std::string(i + 1 < n && s[i + 1] == c ? 2 : 1, c);
      return out;
    }
    // A redirection, with the stream's number written just before it as a word
    // of its own ("2>").
    const std::size_t start = i;
    Redirection r;
    r.fd = c == '<' ? 0 : 1;
    if (!text.empty() && text.back() >= '0' && text.back() <= '9' &&
        (text.size() == 1 || IsBlank(text[text.size() - 2]))) {
      r.fd = text.back() - '0';
      text.pop_back();
    }
    ++i;
    if (c == '>') {
      r.kind = i < n && s[i] == '>' ? Redirection::kAppend : Redirection::kWrite;
      if (r.kind == Redirection::kAppend) ++i;
    } else {
      r.kind = Redirection::kRead;
    }
    if (i < n && s[i] == '&') {
      if (c == '>' && r.kind == Redirection::kWrite && r.fd == 2 && i + 1 < n && s[i + 1] == '1') {
        r.kind = Redirection::kErrorToOutput;
        i += 2;
      } else {
        out.unsupported = std::string(s.substr(start, std::min(n, i + 2) - start));
        return out;
      }
    } else {
      if (r.fd > 2 || (r.kind == Redirection::kRead) != (r.fd == 0)) {
        out.unsupported = std::to_string(r.fd) + c;
        return out;
      }
      // The file name: one word, up to a blank or the next redirection outside
      // quotes, quotes removed.
      while (i < n && IsBlank(s[i])) ++i;
      for (bool in_quotes = false; i < n; ++i) {
        if (s[i] == '"') {
          in_quotes = !in_quotes;
          continue;
        }
        if (!in_quotes &&
            (IsBlank(s[i]) || std::string_view("<>|&").find(s[i]) != std::string_view::npos))
          break;
        r.path += s[i];
      }
      if (r.path.empty()) {
        out.error = "a redirection without a file name";
        return out;
      }
    }
    // The redirection's text goes and every other character stays, the blanks
    // around it included: "echo x > f y" prints "x  y", as the interpreter does.
    out.redirections.push_back(std::move(r));
  }
  return out;
}

}  // namespace

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string ExpandBatchVariables(std::string_view line, const VariableLookup& lookup) {
  std::string out;
  out.reserve(line.size());
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < line.size() && line[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    const std::size_t close = line.find('%', i + 1);
    if (close != std::string_view::npos && close > i + 1) {
      if (auto value = lookup(std::string(line.substr(i + 1, close - i - 1)))) {
        out += *value;
        i = close + 1;
        continue;
      }
    }
    // Not a variable that is set: the "%" stays, and the closing one may open
    // the next variable.
    out += '%';
    ++i;
  }
  return out;
}

BatchLine ParseBatchLine(std::string_view raw) {
  BatchLine line;
  std::string_view rest = raw;
  while (!rest.empty() && (IsBlank(rest.front()) || rest.front() == '@')) {
    if (rest.front() == '@') line.quiet = true;
    rest.remove_prefix(1);
  }
  line.text = std::string(rest);
  if (TrimBlanks(rest).empty() || rest.front() == ':') return line;  // blank, "::" or a label
  const std::string first = CommandWord(rest, "/");
  if (first == "rem") return line;
  for (const char* word : kUnsupportedWords) {
    if (first == word) {
      line.command = BatchCommand::kUnsupported;
      line.unsupported = platform::UpperCase(first);
      return line;
    }
  }
  if (rest.front() == '(' || rest.front() == ')') {
    line.command = BatchCommand::kUnsupported;
    line.unsupported = std::string(1, rest.front());
    return line;
  }

  Scanned scanned = ScanCommand(rest);
  if (!scanned.unsupported.empty() || !scanned.error.empty()) {
    line.command = BatchCommand::kUnsupported;
    line.unsupported = std::move(scanned.unsupported);
    line.error = std::move(scanned.error);
    return line;
  }
  line.redirections = std::move(scanned.redirections);
  // ECHO prints its text to the end of the line, trailing blanks included.
  std::string_view echoed = scanned.command;
  while (!echoed.empty() && IsBlank(echoed.front())) echoed.remove_prefix(1);
  const std::string_view command = TrimBlanks(echoed);
  if (command.empty()) {  // only redirections
    line.command = BatchCommand::kUnsupported;
    line.error = "a redirection without a command";
    return line;
  }

  if (CommandWord(command, ".:/(") == "echo") {
    line.command = BatchCommand::kEcho;
    const std::string_view after = echoed.substr(4);
    const std::string_view word = TrimBlanks(after.substr(after.empty() ? 0 : 1));
    if (after.empty() || (IsBlank(after.front()) && word.empty())) {
      line.echo_shows_mode = true;
    } else if (IsBlank(after.front()) && (LowerCase(word) == "on" || LowerCase(word) == "off")) {
      line.command = BatchCommand::kEchoMode;
      line.echo_on = LowerCase(word) == "on";
    } else {
      line.echo_text = std::string(after.substr(1));
    }
    return line;
  }
  const std::string word = CommandWord(command, "./\\");
  if (word == "cd" || word == "chdir") {
    line.command = BatchCommand::kCd;
    std::string_view folder = TrimBlanks(command.substr(word.size()));
    // "/D" changes the drive as well on Windows; there is no drive here.
    if (folder.size() >= 2 && folder[0] == '/' && (folder[1] == 'd' || folder[1] == 'D') &&
        (folder.size() == 2 || IsBlank(folder[2])))
      folder = TrimBlanks(folder.substr(2));
    std::string unquoted;
    for (char c : folder) {
      if (c != '"') unquoted += c;
    }
    unquoted = std::string(TrimBlanks(unquoted));
    if (!unquoted.empty()) line.arguments.push_back(unquoted);
    return line;
  }
  const std::string plain = CommandWord(command, "/");
  if (plain == "pause") {
    line.command = BatchCommand::kPause;
    return line;
  }
  if (plain == "copy") {
    line.command = BatchCommand::kCopy;
    line.parameters = std::string(TrimBlanks(command.substr(4)));
    for (auto& arg : SplitCommandLine(line.parameters)) {
      // Switches (/Y, /-Y, /B, ...) change nothing here; "/maps" is a path.
      const bool option = (arg.size() == 2 && arg[0] == '/' && IsLetter(arg[1])) ||
                          (arg.size() == 3 && arg[0] == '/' && arg[1] == '-' && IsLetter(arg[2]));
      if (!option) line.arguments.push_back(std::move(arg));
    }
    return line;
  }

  line.command = BatchCommand::kProgram;
  std::size_t end;
  if (command.front() == '"') {
    const std::size_t close = command.find('"', 1);
    end = close == std::string_view::npos ? command.size() : close + 1;
    line.program =
        std::string(command.substr(1, (close == std::string_view::npos ? end : close) - 1));
  } else {
    end = 0;
    while (end < command.size() && !IsBlank(command[end])) ++end;
    line.program = std::string(command.substr(0, end));
  }
  line.parameters = std::string(TrimBlanks(command.substr(end)));
  line.arguments = SplitCommandLine(line.parameters);
  return line;
}

std::vector<std::string> SplitBatchLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    if (end > start && text[end - 1] == '\r') --end;
    lines.emplace_back(text.substr(start, end - start));
    start = next;
  }
  return lines;
}

std::string StepName(const BatchLine& line) {
  if (line.command == BatchCommand::kCopy) return "COPY";
  if (line.command != BatchCommand::kProgram) return {};
  std::string name = line.program;
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  std::string stem = LowerCase(name);
  if (stem.ends_with(".exe")) stem.resize(stem.size() - 4);
  for (const char* stage : {"csg", "bsp", "vis", "rad"}) {
    if (stem.find(stage) != std::string::npos) return platform::UpperCase(stage);
  }
  return name;
}

std::vector<BatchStep> PlanBatch(std::string_view text, const VariableLookup& lookup) {
  const VariableLookup& variables = lookup ? lookup : VariableLookup(EnvironmentVariable);
  std::vector<BatchStep> steps;
  int number = 0;
  for (const auto& raw : SplitBatchLines(text)) {
    ++number;
    const BatchLine line = ParseBatchLine(ExpandBatchVariables(raw, variables));
    if (line.command == BatchCommand::kProgram || line.command == BatchCommand::kCopy)
      steps.push_back({number, line.text, StepName(line)});
  }
  return steps;
}

bool CopiesOntoItself(const BatchLine& line, const std::string& folder) {
  if (line.command != BatchCommand::kCopy || line.arguments.empty() || line.arguments.size() > 2)
    return false;
  namespace fs = std::filesystem;
  const auto from_folder = [&folder](const std::string& path) {
    const fs::path p(path);
    return p.is_absolute() ? p : fs::path(folder) / p;
  };
  const fs::path source = from_folder(line.arguments[0]);
  fs::path target = line.arguments.size() > 1 ? from_folder(line.arguments[1]) : fs::path(folder);
  std::error_code error;
  if (fs::is_directory(target, error)) target /= source.filename();
  return fs::is_regular_file(source, error) && fs::equivalent(source, target, error) && !error;
}

}  // namespace varnel
