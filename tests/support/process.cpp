#include "tests/support/process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>
#include <utility>

namespace testing_support {

namespace {

int Occurrences(const std::string& text, const std::string& in) {
  int count = 0;
  for (std::size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + text.size())) ++count;
  return count;
}

}  // namespace

bool Child::WaitForOutput(const std::string& text, milliseconds timeout, int times) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (Occurrences(text, result_.out) + Occurrences(text, result_.err) < times) {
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

Launch Shell(const std::string& script, const std::vector<std::string>& arguments, std::vector<std::string> environment) {
  std::vector<std::string> words = {"-c", script, "sh"};  // "sh" is the script's $0
  words.insert(words.end(), arguments.begin(), arguments.end());
  return {"sh", words, std::move(environment)};
}

bool WaitFor(const std::function<bool()>& done, milliseconds timeout) {
  for (auto end = std::chrono::steady_clock::now() + timeout; !done();) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(milliseconds(50));
  }
  return true;
}

// A process that wakes often to look for a key waits a little for a processor each time on a
// loaded machine; a starved busy one waits all the time.
void WaitUntilIdle(const std::vector<pid_t>& pids) {
  const auto sum = [&pids](double (*seconds)(pid_t)) {
    double total = 0;
    for (const pid_t pid : pids) total += seconds(pid);
    return total;
  };
  double ranBefore = sum(CpuSeconds);
  double askedBefore = sum(DemandSeconds);
  double lastRan = 0;
  double lastAsked = 0;
  for (int i = 0; i < 1200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double ran = sum(CpuSeconds);
    const double asked = sum(DemandSeconds);
    lastRan = ran - ranBefore;
    lastAsked = asked - askedBefore;
    // Where a thread has gone, the sum of the threads' times is less than before (by more than
    // the rounding of the sums).
    if (lastRan < 0.01 && lastAsked > -1e-6 && lastAsked < 0.05) return;
    ranBefore = ran;
    askedBefore = asked;
  }
  std::ostringstream named;
  for (const pid_t pid : pids) named << " " << pid;
  ADD_FAILURE() << "processes" << named.str() << " still busy after two minutes: in the last 0.1 s they ran " << lastRan
                << " s and ran or waited for a processor " << lastAsked << " s";
}

}  // namespace testing_support
