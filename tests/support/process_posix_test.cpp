// What a program the tests start is given: its outputs, and nothing of the test's own.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.hpp"

namespace {

// Each descriptor a listing of /proc/PID/fd ("... 3 -> pipe:[123]") shows, with what it is open on.
std::map<int, std::string> OpenDescriptors(const std::string& listing) {
  std::map<int, std::string> open;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t arrow = line.find(" -> ");
    if (arrow == std::string::npos) continue;
    const std::size_t number = line.rfind(' ', arrow - 1) + 1;
    open[std::stoi(line.substr(number, arrow - number))] = line.substr(arrow + 4);
  }
  return open;
}

TEST(StartedProgram, HoldsItsOwnPipesAsItsOutputsAloneAndNoneOfAnotherOnes) {
  // A second program started while the first runs.
  testing_support::Child first({"ls", {"-l", "/proc/self/fd/"}, {"LC_ALL=C"}});
  const testing_support::ProcessResult second = testing_support::RunProcess({"ls", {"-l", "/proc/self/fd/"}, {"LC_ALL=C"}});
  const testing_support::ProcessResult firstResult = first.Wait(std::chrono::seconds(60));
  std::vector<std::map<int, std::string>> open;
  std::set<std::string> outputs;  // the pipes the harness made, as the programs see them
  for (const testing_support::ProcessResult* result : {&firstResult, &second}) {
    ASSERT_EQ(result->exitCode, 0) << result->err;
    open.push_back(OpenDescriptors(result->out));
    for (const int fd : {1, 2}) {
      ASSERT_TRUE(open.back().contains(fd) && open.back()[fd].starts_with("pipe:")) << result->out;
      outputs.insert(open.back()[fd]);
    }
  }
  ASSERT_EQ(outputs.size(), 4U);
  // (Descriptors the test itself was started with may reach them: they are not the harness's.)
  for (std::size_t i = 0; i < open.size(); ++i) {
    SCOPED_TRACE(i == 0 ? "the first" : "the second");
    for (const auto& [fd, target] : open[i]) {
      if (fd > 2) {
        EXPECT_FALSE(outputs.contains(target)) << "descriptor " << fd << " is open on " << target;
      }
    }
  }
}

}  // namespace
