#include "compile/shell_launch.h"

namespace varnel {

namespace {
class PosixShellLauncher : public ShellLauncher {
 public:
  int ShellLaunch(const std::string&, const std::string&, const std::string&, int) override {
    return 0;
  }
};
}  // namespace

std::unique_ptr<ShellLauncher> CreateShellLauncher() {
  return std::make_unique<PosixShellLauncher>();
}

}  // namespace varnel
