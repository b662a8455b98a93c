// A stand-in for the four compile tools on Windows, copied under their names
// (qcsg.exe, qbsp2.exe, vis.exe, qrad.exe) into a tools folder. Like the POSIX
// stand-ins it prints its name and arguments and appends its name to the map's
// ".bsp" file (its last argument is the map path less its extension); qbsp2.exe
// also writes the ".pts". It also writes each argument, as the C run-time split
// the command line, in brackets on a line of "<name>.args" in its current folder,
// so a test sees exactly what the tool received. The tool named in the variable
// VARNEL_STAND_IN_FAIL exits with 1; the one named in VARNEL_STAND_IN_HANG writes
// its process id to "<name>.pid" and waits until it is ended.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char* argv[]) {
  char buffer[MAX_PATH * 4];
  const DWORD n = ::GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  std::string name(buffer, n);
  name = name.substr(name.find_last_of("\\/") + 1);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

  std::string line = name;
  std::ofstream args(name + ".args", std::ios::binary);
  for (int i = 1; i < argc; ++i) {
    line += std::string(" ") + argv[i];
    args << "[" << argv[i] << "]\n";
  }
  std::cout << line << "\n" << std::flush;
  const char* hang = std::getenv("VARNEL_STAND_IN_HANG");
  if (hang && name == hang) {
    std::ofstream(name + ".pid", std::ios::binary) << ::GetCurrentProcessId();
    ::Sleep(INFINITE);
  }
  if (argc < 2) return 0;
  const std::string last = argv[argc - 1];
  std::ofstream(last + ".bsp", std::ios::binary | std::ios::app) << name << "\n";
  if (name == "qbsp2.exe") std::ofstream(last + ".pts", std::ios::binary) << "leak\n";
  // The tool named in VARNEL_STAND_IN_FAIL fails, for the exit status of a run.
  const char* fail = std::getenv("VARNEL_STAND_IN_FAIL");
  return fail && name == fail ? 1 : 0;
}
