// A stand-in compile tool for the console benchmark: prints progress counters
// redrawn with "\r", a line end after each counter run and now and then a
// warning, until it has written the bytes asked for (default 50 MB).
//
//   varnel_counter_tool [BYTES [TIMEFILE [flush]]]
//
// Output goes through stdio's buffer as a C program's does; "flush" flushes after
// every counter instead, one write per counter. TIMEFILE receives the tool's own
// run time in seconds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const long long total = argc > 1 ? std::atoll(argv[1]) : 50LL * 1000 * 1000;
  const bool flush_each = argc > 3 && std::strcmp(argv[3], "flush") == 0;
  const auto start = std::chrono::steady_clock::now();
  long long written = 0;
  for (int run = 0; written < total; ++run) {
    constexpr int kCount = 20000;
    for (int i = 0; i <= kCount && written < total; ++i) {
      written += std::printf("\rCreateBrush: %6d / %d", i, kCount);
      if (flush_each) std::fflush(stdout);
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
