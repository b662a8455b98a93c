// A stand-in compile tool for the console benchmark: prints progress counters
// redrawn with "\r", flushing after each as the compile tools do, a line end
// after each counter run and now and then a warning, until it has written the
// bytes asked for (default 50 MB). With a second argument it writes its own run
// time in seconds to that file.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const long long total = argc > 1 ? std::atoll(argv[1]) : 50LL * 1000 * 1000;
  const auto start = std::chrono::steady_clock::now();
  long long written = 0;
  for (int run = 0; written < total; ++run) {
    constexpr int kCount = 20000;
    for (int i = 0; i <= kCount && written < total; ++i) {
      written += std::printf("\rCreateBrush: %6d / %d", i, kCount);
      std::fflush(stdout);
    }
    written += std::printf("\n");
    if (run % 4 == 0)
      written += std::printf("Warning: texture axis perpendicular to face in brush %d\n", run);
  }
  std::fflush(stdout);
  if (argc > 2) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (std::FILE* out = std::fopen(argv[2], "w")) {
      std::fprintf(out, "%.6f\n", seconds);
      std::fclose(out);
    }
  }
  return 0;
}
