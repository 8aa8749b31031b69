#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

using std::chrono::milliseconds;

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not exit by itself
  int signal = 0;     // the signal that ended it, if any
  bool timedOut = false;
  std::string out;
  std::string err;
};

struct Launch {
  std::string program;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;  // additions, "NAME=value"; "NAME=" removes NAME
  std::string inputPath = "/dev/null";
  std::string folder{};  // where it runs; empty: here
};

// A program running in the background with its output collected.
class Child {
 public:
  explicit Child(const Launch& launch);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }
  // Collects output until `text` has appeared on stdout or stderr; false on time-out or exit.
  bool WaitForOutput(const std::string& text, milliseconds timeout);
  // Whether it is still running after `time`.
  bool StillRunningAfter(milliseconds time);
  // Waits for the exit, killing it after `timeout`.
  ProcessResult Wait(milliseconds timeout);

 private:
  bool Collect(milliseconds timeout);  // false once both outputs are closed
  bool Reap(int waitOptions);          // whether it has exited

  pid_t pid_ = -1;
  bool reaped_ = false;
  int fds_[2] = {-1, -1};
  ProcessResult result_;
};

ProcessResult RunProcess(const Launch& launch, milliseconds timeout = std::chrono::seconds(300));

// The processor time a running process has used, in seconds.
double CpuSeconds(pid_t pid);
// The files a running process has mapped, one a line (its /proc/PID/maps).
std::string MappedFiles(pid_t pid);
// Waits (at most half a minute) until the process uses next to no processor time.
void WaitUntilIdle(pid_t pid);

// A fresh empty folder under the temporary directory, removed with everything in it when
// this goes out of scope (in the process that made it, not in a forked child).
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  pid_t owner_;
};

}  // namespace testing_support
