#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/non_copyable.hpp"

namespace testing_support {

using std::chrono::milliseconds;

// The system's empty input.
extern const char* const kNoInput;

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
  std::string inputPath = kNoInput;
  std::string folder{};  // where it runs; empty: here
};

// A program running in the background with its output collected.
class Child : platform::NonCopyable {
 public:
  explicit Child(const Launch& launch);
  ~Child();

  pid_t Pid() const { return pid_; }
  // Collects output until `text` has appeared `times` times on stdout and stderr together;
  // false on time-out or exit.
  bool WaitForOutput(const std::string& text, milliseconds timeout, int times = 1);
  // Whether it is still running after `time`.
  bool StillRunningAfter(milliseconds time);
  // Waits for the exit, killing it after `timeout`.
  ProcessResult Wait(milliseconds timeout);

 private:
  bool Collect(milliseconds timeout);  // false once both outputs are closed
  void CloseOutputs();
  bool Reap(bool wait);  // whether it has exited
  void Kill();

  pid_t pid_ = -1;
  std::intptr_t process_ = -1;  // the system's handle of the process, where it has one
  bool reaped_ = false;
  std::intptr_t outputs_[2] = {-1, -1};  // the read ends of stdout and stderr: descriptors or handles
  ProcessResult result_;
};

ProcessResult RunProcess(const Launch& launch, milliseconds timeout = std::chrono::seconds(300));

// A POSIX shell running `script`, which finds `arguments` as "$1", "$2"... and "$@": a path
// goes there, never into the script's text, where a space or a quote in it would change the
// command.
Launch Shell(const std::string& script, const std::vector<std::string>& arguments = {}, std::vector<std::string> environment = {});

// The processor time a running process has used, in seconds.
double CpuSeconds(pid_t pid);
// The time a running process has used a processor or been ready to, in seconds.
double DemandSeconds(pid_t pid);
#ifndef _WIN32
// The environment that preloads the shared library at `path` into a started program. The
// loader splits LD_PRELOAD at spaces and colons, so the library goes by its name, found in its
// folder through LD_LIBRARY_PATH (split at colons alone): the build's folder may hold a space.
std::vector<std::string> Preloading(const std::string& path);
// How often a running process's first thread has been switched off the processor, whether it
// went to sleep or was pushed off: each wake-up counts once.
long Wakeups(pid_t pid);
#endif
// The files a running process has mapped, one a line.
std::string MappedFiles(pid_t pid);
// Sets an environment variable of this process; nullptr removes it.
void SetVariable(const char* name, const char* value);
// Whether `done` comes true within `timeout`, asked every 50 ms.
bool WaitFor(const std::function<bool()>& done, milliseconds timeout = std::chrono::seconds(30));

// Waits until the processes use next to no processor time, and not for want of a processor
// (the loaded machine of a CI run starves a busy process); fails the test if they are still
// busy after two minutes.
void WaitUntilIdle(const std::vector<pid_t>& pids);
inline void WaitUntilIdle(pid_t pid) { WaitUntilIdle(std::vector<pid_t>{pid}); }

// A fresh empty folder under the temporary directory, removed with everything in it when
// this goes out of scope (in the process that made it, not in a forked child).
class TempFolder : platform::NonCopyable {
 public:
  TempFolder();
  ~TempFolder();

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  pid_t owner_;
};

}  // namespace testing_support
