// varnel-cli leak: the facts of a level's leak, from its .map and the pointfile
// BSP wrote beside it, and a picture of the three views.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/cli.h"
#include "cli/cli_commands.h"
#include "map/leak.h"
#include "map/leak_picture.h"
#include "map/map_file.h"
#include "map/png_writer.h"
#include "platform/file_reader.h"
#include "platform/platform.h"

namespace varnel::cli {

namespace {

struct LeakOptions {
  std::string level;
  std::string pointfile;
  std::string picture;
  bool help = false;
};

[[noreturn]] void Usage(const std::string& message) {
  throw CliError(message + " (see varnel-cli leak --help)", kExitUsage);
}

LeakOptions ParseLeakArgs(const std::vector<std::string>& args) {
  LeakOptions o;
  bool options = true;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options && arg == "--") {
      options = false;
      continue;
    }
    if (options && (arg == "--help" || arg == "-h")) {
      o.help = true;
      return o;
    }
    // "--pts FILE" or "--pts=FILE", and the same for --png.
    const auto value_of = [&](const std::string& option) -> std::optional<std::string> {
      std::optional<std::string> value;
      if (options && arg == option) {
        if (i + 1 >= args.size()) Usage(option + " needs a file");
        value = args[++i];
      } else if (options && arg.starts_with(option + "=")) {
        value = arg.substr(option.size() + 1);
      }
      if (value && value->empty()) Usage(option + " needs a file");
      return value;
    };
    if (auto pts = value_of("--pts")) {
      o.pointfile = *pts;
      continue;
    }
    if (auto png = value_of("--png")) {
      o.picture = *png;
      continue;
    }
    if (options && arg.size() > 1 && arg[0] == '-') Usage("unknown option for leak: " + arg);
    if (!o.level.empty()) Usage("unexpected argument: " + arg);
    o.level = arg;
  }
  if (o.level.empty()) Usage("leak needs the level's .map file");
  return o;
}

// LEVEL.map -> LEVEL.pts (or LEVEL.log); a name without ".map" gets the ending added.
std::string Beside(const std::string& level, const char* ending) {
  const std::string name = platform::ExtractFileName(level);
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0
                               ? level
                               : level.substr(0, level.size() - (name.size() - dot));
  return stem + ending;
}

// The bytes every PNG file begins with.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

std::string Read(const std::string& path, const char* what) {
  try {
    return platform::ReadFileBytes(path);
  } catch (const platform::FileError&) {
    throw CliError("cannot read " + std::string(what) + " " + path, kExitUsage);
  }
}

// The picture takes the place of no file that is not one already: not the
// level, not its pointfile (the same file by any name or link), and no file
// that holds anything but a PNG picture. Told before anything is read.
void CheckPictureTarget(const std::string& picture, const std::string& level,
                        const std::string& pointfile) {
  namespace fs = std::filesystem;
  const auto refuse = [&](const std::string& why) {
    throw CliError("--png " + picture + " " + why, kExitUsage);
  };
  const auto same = [&](const std::string& other) {
    std::error_code error;
    return fs::equivalent(fs::path(picture), fs::path(other), error) ||
           platform::ExpandFileName(picture) == platform::ExpandFileName(other);
  };
  if (same(level)) refuse("is the level itself: give the picture a file of its own");
  if (same(pointfile)) refuse("is the level's pointfile: give the picture a file of its own");
  std::error_code error;
  const fs::file_status status = fs::status(fs::path(picture), error);
  if (!fs::exists(status)) return;
  if (fs::is_directory(status)) refuse("is a folder, not a file");
  char head[sizeof kPngSignature - 1] = {};
  std::size_t have = 0;
  try {
    platform::FileReader file(picture);
    for (std::size_t n = 1; n > 0 && have < sizeof head; have += n)
      n = file.Read(head + have, sizeof head - have);
  } catch (const platform::FileError&) {
    refuse("cannot be read, so it cannot be told to be a PNG picture; it is left as it is");
  }
  // An empty file holds nothing to lose.
  if (have > 0 && std::string_view(head, have) != std::string_view(kPngSignature, sizeof head))
    refuse("holds something other than a PNG picture; it is left as it is");
}

}  // namespace

std::string LeakHelpText() {
  return R"(Usage: varnel-cli leak [--pts FILE] [--png FILE] LEVEL.map

Shows where a level leaks, from its .map and the pointfile (.pts) BSP wrote for
it: the entity the leak was traced from, the path's points and length, and the
hole where the path leaves the level, one fact a line:

  entity: light 1344 320 208
  points: 3850
  length: 4762
  hole: 1536 256 64

The entity is the one BSP named in the level's .log when that is as new as the
pointfile, else the entity nearest the path's inside end. Problems with the
level's brushes (a face that does not close) are listed on standard error.

  --pts FILE   the pointfile; default: LEVEL.pts beside the level
  --png FILE   also write a PNG picture of the level from above, the front and
               the side with the path, the entity and the hole marked. FILE may
               be new, empty or a PNG picture; the level, its pointfile and any
               other file are refused and left as they are

Exit status: 0 when there is a pointfile (and the picture is written); 1 when
the picture cannot be written (the facts are printed first); 2 when there is no
pointfile (a sealed level has none), for bad usage, a --png FILE that is
refused, or a level or pointfile that cannot be read.
)";
}

int RunLeak(const std::vector<std::string>& args, CliIo& io) {
  const LeakOptions o = ParseLeakArgs(args);
  if (o.help) {
    io.out << LeakHelpText();
    return kExitOk;
  }
  const std::string pointfile = o.pointfile.empty() ? Beside(o.level, ".pts") : o.pointfile;
  if (!o.picture.empty()) CheckPictureTarget(o.picture, o.level, pointfile);
  map::MapFile level;
  try {
    level = map::ReadMap(Read(o.level, "the level"));
  } catch (const map::MapError& e) {
    throw CliError(o.level + ": " + e.what(), kExitUsage);
  }
  for (const map::MapProblem& p : level.problems)
    io.err << "varnel-cli: warning: " << o.level << ": line " << p.line << ": " << p.message
           << '\n';
  if (!platform::FileExists(pointfile))
    throw CliError("no pointfile " + pointfile +
                       ": BSP writes one only when the level leaks, so there is no leak to show",
                   kExitUsage);
  std::vector<map::Vec3> path;
  try {
    path = map::LoadPointfile(pointfile);
  } catch (const platform::FileError&) {
    throw CliError("cannot read the pointfile " + pointfile, kExitUsage);
  } catch (const map::MapError& e) {
    throw CliError(pointfile + ": " + e.what(), kExitUsage);
  }

  // BSP's log names the entity, when it belongs to the run that wrote the pointfile.
  std::optional<map::LeakEntity> named;
  const std::string log = Beside(o.level, ".log");
  if (platform::FileExists(log) && platform::FileAge(log) >= platform::FileAge(pointfile)) {
    try {
      named = map::FindLeakEntity(platform::ReadFileBytes(log));
    } catch (const platform::FileError&) {
    }
  }
  const map::Leak leak = map::FindLeak(level, std::move(path), std::move(named));
  io.out << "pointfile: " << pointfile << '\n';
  for (const std::string& fact : map::LeakFacts(leak)) io.out << fact << '\n';
  if (!o.picture.empty()) {
    try {
      platform::WriteFileBytes(o.picture, map::EncodePng(map::DrawLeakPicture(level, leak)));
    } catch (const platform::FileError& e) {
      throw CliError(e.what(), kExitFailed);  // the facts stand; the picture failed
    }
    io.out << "picture: " << o.picture << '\n';
  }
  return kExitOk;
}

}  // namespace varnel::cli
