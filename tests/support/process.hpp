#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
  int exitCode = -1;    // -1 when it did not exit by itself
  int signal = 0;       // the signal that ended it, if any
  bool timedOut = false;
  std::string out;
  std::string err;
};

// Runs a program with the given environment additions ("NAME=value"; "NAME=" removes NAME),
// standard input from `inputPath`, and waits at most `timeout` before killing it.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& environment,
                         const std::string& inputPath = "/dev/null",
                         std::chrono::milliseconds timeout = std::chrono::seconds(120));

// A fresh empty folder under the test's temporary directory.
std::string MakeTempFolder();

}  // namespace testing_support
