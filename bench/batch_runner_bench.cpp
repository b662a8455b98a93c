// What the batch runner adds to running the tools: its cost per line over a bare
// process start, and how fast it passes a tool's output on.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "compile/batch_runner.h"

extern char** environ;

namespace {

struct CountingEvents : varnel::BatchEvents {
  void LineStarted(int, const varnel::BatchLine&) override {}
  void Output(std::string_view chunk) override { bytes += chunk.size(); }
  void LineFinished(const varnel::LineResult&) override {}
  void BatchFinished(const varnel::BatchResult&) override {}
  std::size_t bytes = 0;
};

// /bin/true started and waited for, with nothing around it.
void BM_BareProcessStart(benchmark::State& state) {
  char arg0[] = "/bin/true";
  char* argv[] = {arg0, nullptr};
  for (auto _ : state) {
    pid_t pid;
    if (::posix_spawn(&pid, arg0, nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start /bin/true");
      break;
    }
    int status;
    ::waitpid(pid, &status, 0);
  }
}
BENCHMARK(BM_BareProcessStart)->Unit(benchmark::kMicrosecond);

// One batch line that runs /bin/true: parsing, finding the program, its own
// process group, the output pipe and the wait. Arg 1 names it bare, found along
// PATH after the batch's folder; arg 0 with its folder.
void BM_RunnerLine(benchmark::State& state) {
  const std::string batch = state.range(0) ? "@true" : "@/bin/true";
  CountingEvents events;
  varnel::BatchRunner runner(events);
  for (auto _ : state) {
    const auto result = runner.Run(batch, {"/tmp", {}});
    if (result.any_failed) {
      state.SkipWithError("the line failed");
      break;
    }
  }
}
BENCHMARK(BM_RunnerLine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A tool that writes 50 MB, every byte passed on to the events.
void BM_RunnerOutputThroughput(benchmark::State& state) {
  constexpr long long kBytes = 50LL * 1024 * 1024;
  CountingEvents events;
  varnel::BatchRunner runner(events);
  const std::string batch = "@head -c " + std::to_string(kBytes) + " /dev/zero";
  for (auto _ : state) {
    events.bytes = 0;
    runner.Run(batch, {"/tmp", {}});
    if (events.bytes != static_cast<std::size_t>(kBytes)) {
      state.SkipWithError("output lost");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_RunnerOutputThroughput)->Unit(benchmark::kMillisecond);

}  // namespace
