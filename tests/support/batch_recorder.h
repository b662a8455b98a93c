// Batch runner events recorded for the tests: the output as one text, each line's
// start and end, and the run's result.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "compile/batch_runner.h"

namespace varnel::testing {

// Records every event as it comes.
struct BatchRecorder : BatchEvents {
  void LineStarted(int number, const BatchLine&) override {
    events.push_back("start " + std::to_string(number));
  }
  void Output(std::string_view chunk) override {
    output += chunk;
    if (on_output) on_output(chunk);
  }
  void LineFinished(const LineResult& line) override {
    events.push_back("end " + std::to_string(line.number) + " " + std::to_string(line.exit_code) +
                     (line.failed ? " failed" : ""));
    EXPECT_LE(line.started, line.ended);
    lines.push_back(line);
  }
  void BatchFinished(const BatchResult& r) override {
    events.push_back("finished");
    result = r;
  }
  std::string output;
  std::vector<std::string> events;
  std::vector<LineResult> lines;
  BatchResult result;
  std::function<void(std::string_view)> on_output;
};

}  // namespace varnel::testing
