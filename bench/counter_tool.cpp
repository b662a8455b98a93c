// A stand-in compile tool for the console benchmark: writes one shape of output
// until it has written the bytes asked for (default 50 MB).
//
//   varnel_counter_tool [BYTES [TIMEFILE [SHAPE]]]
//   varnel_counter_tool read
//
// Shapes:
//   (none)    progress counters redrawn with "\r", a line end after each counter
//             run and now and then a warning
//   flush     the same, flushed after every counter: one write per counter
//   warnings  9 lines in 10 a warning, every tenth a "\r" counter (about 50
//             bytes a line, so 50 MB is a million lines)
//   errors    the same with errors in place of the warnings
//   long      text without any line end
//   bytes     warnings naming textures in Windows-1252, bytes that are not UTF-8
//
// Output goes through stdio's buffer as a C program's does. TIMEFILE receives the
// tool's own run time in seconds.
//
// With "read" it is the barest reader of a tool's output that keeps it: it reads
// what the pipe holds, naps 50 microseconds when it is empty (a reader waiting on
// the pipe is woken by every write) and writes it all to a temporary file. What
// a tool pays for it is what this machine asks of any reader.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

long long Counters(long long total, bool flush_each) {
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
  return written;
}

// Nine report lines, then a counter redrawn a few times.
long long Reports(long long total, const char* format) {
  long long written = 0;
  for (int line = 0; written < total; ++line) {
    if (line % 10 == 9) {
      for (int step = 0; step < 4; ++step)
        written += std::printf("\rMakeFaceEdges: %7d / 1000000", line + step);
      written += std::printf("\n");
    } else {
      written += std::printf(format, line);
    }
  }
  return written;
}

long long NoLineEnd(long long total) {
  long long written = 0;
  for (int i = 0; written < total; ++i) written += std::printf("portal %d flowed; ", i);
  return written;
}

int Read() {
  ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
  std::FILE* kept = std::tmpfile();
  if (!kept) return 1;
  static char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(0, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0 && errno == EAGAIN) {
      ::usleep(50);
    } else if (n < 0 && errno != EINTR) {
      return 1;
    } else if (n > 0 && ::write(fileno(kept), buffer, static_cast<std::size_t>(n)) != n) {
      return 1;
    }
  }
  std::fclose(kept);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "read") return Read();
  const long long total = argc > 1 ? std::atoll(argv[1]) : 50LL * 1000 * 1000;
  const std::string shape = argc > 3 ? argv[3] : "";
  const auto start = std::chrono::steady_clock::now();
  if (shape.empty() || shape == "flush") {
    Counters(total, shape == "flush");
  } else if (shape == "warnings") {
    Reports(total, "Warning: brush %7d: texture axis perpendicular\n");
  } else if (shape == "errors") {
    Reports(total, "Error: brush %7d: plane with no normal, removed\n");
  } else if (shape == "long") {
    NoLineEnd(total);
  } else if (shape == "bytes") {
    Reports(total,
            "Warning: brush %7d: texture \x93"
            "caf\xe9_m\xfcr\x94 not found\n");
  } else {
    std::fprintf(stderr, "unknown shape %s\n", shape.c_str());
    return 2;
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
