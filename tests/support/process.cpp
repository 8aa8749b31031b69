#include "tests/support/process.hpp"

#include <algorithm>
#include <thread>

namespace testing_support {

bool Child::WaitForOutput(const std::string& text, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (result_.out.find(text) == std::string::npos && result_.err.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !Collect(left)) return false;
  }
  return true;
}

bool Child::StillRunningAfter(milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  for (;;) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (!Collect(std::min(left, milliseconds(50)))) break;
  }
  return !Reap(false);
}

ProcessResult Child::Wait(milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result_.timedOut = !reaped_;
      if (!reaped_) Kill();
      break;
    }
    if (!Collect(left)) break;
  }
  CloseOutputs();
  Reap(true);
  return result_;
}

Child::~Child() {
  if (!reaped_) Wait(milliseconds(0));
}

ProcessResult RunProcess(const Launch& launch, milliseconds timeout) { return Child(launch).Wait(timeout); }

void WaitUntilIdle(pid_t pid) {
  double before = CpuSeconds(pid);
  for (int i = 0; i < 300; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double now = CpuSeconds(pid);
    if (now - before < 0.01) return;
    before = now;
  }
}

}  // namespace testing_support
