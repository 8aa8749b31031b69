// A program started with the floating-point unit left rounding upward and flushing subnormals
// (see skewed_environment.cpp) puts it right and draws every point as the exact model does.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/process.hpp"

namespace {

std::vector<std::string> Points(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> points;
  for (std::string line; std::getline(file, line);) {
    if (line.rfind("WorldPutPixel ", 0) == 0) points.push_back(line);
  }
  return points;
}

TEST(SkewedFloatingPointUnit, IsPutRightAndTheTraceIsTheExactOne) {
  const testing_support::TempFolder temp;
  const struct {
    const char* name;
    const char* path;
  } programs[] = {{"bandplot", BANDPLOT_PATH}, {"scanplot", SCANPLOT_PATH}, {"fociplot", FOCIPLOT_PATH}};
  for (const auto& program : programs) {
    SCOPED_TRACE(program.name);
    const std::string trace = temp.Path() + "/" + program.name + ".trace";
    std::vector<std::string> environment = testing_support::Preloading(SKEWED_ENVIRONMENT_PATH);
    environment.insert(environment.end(), {"BGI_SNAPSHOT=" + temp.Path() + "/picture.png", "WORLDWIN_TRACE=" + trace});
    const testing_support::ProcessResult result = testing_support::RunProcess({program.path, {}, environment});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "") << "a library the loader could not preload says so here";
    const std::vector<std::string> points = Points(trace);
    const std::vector<std::string> expected =
        Points(std::string(CURVEPLOTS_SOURCE_DIR) + "/tests/data/" + program.name + ".trace");
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) ASSERT_EQ(points[i], expected[i]) << "point " << i;
  }
}

}  // namespace
