// Runs part of a test in a forked child process, so the child may take limits
// (a file-size limit, another user) or be killed without touching the test process.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace varnel::testing {

// Runs body in a child process and returns the text it returned. Nothing when the
// child did not end by itself within the timeout (it is then killed) or ended
// abnormally. An exception in body is returned as "exception: <what>".
std::optional<std::string> RunInChild(const std::function<std::string()>& body,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Makes this process meet a disk that is full after the given number of bytes per
// file: writes beyond it fail (SIGXFSZ is ignored, so they fail with an error
// instead of ending the process). For use inside RunInChild.
void LimitFileSize(std::size_t bytes);

}  // namespace varnel::testing
