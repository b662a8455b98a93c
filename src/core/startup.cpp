#include "core/startup.h"

#include <algorithm>

#include "platform/platform.h"

namespace varnel {

namespace {
std::string Arg(const std::vector<std::string>& args, std::size_t n) {
  return n < args.size() ? args[n] : std::string();
}

// Every "/" of the first argument stands for a space.
std::string SlashRule(std::string text) {
  std::replace(text.begin(), text.end(), '/', ' ');
  return text;
}
}  // namespace

StartupValues ComputeStartupValues(const std::vector<std::string>& args,
                                   const FolderProbe& takes_new_file) {
  StartupValues v;
  v.ProgramDir = platform::ExtractFilePath(Arg(args, 0));
  v.FilesDir = FilesFolder(v.ProgramDir, takes_new_file);
  std::string first = Arg(args, 1);
#ifdef _WIN32
  first = SlashRule(first);
#else
  // Every POSIX path holds "/": a settings file named as it stands is taken first,
  // and only otherwise is the slash rule applied.
  if (!platform::FileExists(first)) first = SlashRule(first);
#endif
  // Made absolute, because the start-up sequence moves to the files folder before
  // the file is read. A file named here is used where it stands, also when the
  // default one lives in the per-user folder.
  v.SettingsPath =
      platform::FileExists(first) ? platform::ExpandFileName(first) : v.FilesDir + "varnel.ini";
  v.AutoMode = Arg(args, 2) == "-auto";
  return v;
}

}  // namespace varnel
