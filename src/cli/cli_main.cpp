// varnel-cli's entry: the command line and the standard streams.
#include <iostream>

#include "cli/cli.h"
#include "platform/platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define VARNEL_ISATTY _isatty
#else
#include <unistd.h>
#define VARNEL_ISATTY isatty
#endif

int main(int argc, char* argv[]) {
#ifdef _WIN32
  // The batch and the tools' output already end their lines in CR LF: a text-mode
  // stream would add a second CR before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::vector<std::string> args{platform::ProgramFile()};
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  varnel::cli::CliIo io{std::cout, std::cerr, std::cin,
                        VARNEL_ISATTY(0) != 0 && VARNEL_ISATTY(2) != 0, true};
  return varnel::cli::RunCli(args, io);
}
