#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "tests/support/png_image.hpp"
#include "tests/support/process.hpp"
#include "tests/support/program_paths.hpp"
#include "tests/support/utf8_path.hpp"

namespace {

using testing_support::Launch;
using testing_support::ProcessResult;
using testing_support::RunProcess;
namespace fs = std::filesystem;

using Program = testing_support::ProgramPath;
constexpr auto& kPrograms = testing_support::kProgramPaths;

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// Checks each program in turn, in one fresh folder.
void ForEachProgram(const std::function<void(const Program& program, const std::string& folder)>& check) {
  const testing_support::TempFolder temp;
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    check(program, temp.Path());
  }
}

TEST(Headless, EachProgramWritesItsPictureAndEndsOnTheEndOfInput) {
  ForEachProgram([](const Program& program, const std::string& folder) {
    const std::string png = folder + "/" + program.name + ".png";
    const ProcessResult result = RunProcess({program.path, {}, {"BGI_SNAPSHOT=" + png}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");
    const testing_support::Image picture = testing_support::ReadPng(png);
    EXPECT_EQ(testing_support::ComparePictures(picture, std::string(CURVEPLOTS_SOURCE_DIR) + "/docs/" + program.name + ".png"), "");
    const auto proportions = testing_support::ReadPhys(png);
    ASSERT_TRUE(proportions);
    EXPECT_EQ(proportions->xPerUnit, proportions->yPerUnit);
  });
}

TEST(Headless, TheEgaScreenIsShorterAndItsPixelsTaller) {
  const testing_support::TempFolder temp;
  const std::string png = temp.Path() + "/ega.png";
  const ProcessResult result = RunProcess({BANDPLOT_PATH, {}, {"BGI_SNAPSHOT=" + png, "BGI_ADAPTER=ega"}});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const testing_support::Image picture = testing_support::ReadPng(png);
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 350);
  EXPECT_EQ(picture.At(95, 100), 0x555555U);  // the left edge of the frame
  EXPECT_EQ(picture.At(544, 100), 0x555555U);
  const auto proportions = testing_support::ReadPhys(png);
  ASSERT_TRUE(proportions);
  EXPECT_EQ(proportions->xPerUnit, 10000U);
  EXPECT_EQ(proportions->yPerUnit, 7750U);
}

TEST(Headless, TheTraceGivesEveryWorldCallExactly) {
  const testing_support::TempFolder temp;
  const std::string& folder = temp.Path();
  const std::string trace = folder + "/trace.txt";
  { std::ofstream(trace) << "old contents\n"; }
  const ProcessResult result =
      RunProcess({BANDPLOT_PATH, {}, {"BGI_SNAPSHOT=" + folder + "/b.png", "WORLDWIN_TRACE=" + trace}});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<std::string> lines = Lines(trace);
  ASSERT_EQ(lines.size(), 12U + 996U);
  EXPECT_EQ(lines[0], "WorldMoveTo A00000000083 000000000000 81 239");
  EXPECT_EQ(lines[1], "WorldLineTo 200000000083 000000000000 559 239");
  for (std::size_t i = 12; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].rfind("WorldPutPixel ", 0), 0U) << lines[i];
    ASSERT_EQ(lines[i].size(), std::string("WorldPutPixel 000000000000 000000000000 9 ").size() + 7U) << lines[i];
  }
}

// tests/data/NAME.trace comes from tools/reference-trace.py, a model of the programs in exact
// rational arithmetic that shares no code with them. At every pace: a headless run never
// waits (at xt, fociplot's would wait for 25 minutes), and the pace changes nothing drawn.
TEST(Headless, EveryPointAgreesWithTheExactRationalModelAtEveryPace) {
  ForEachProgram([](const Program& program, const std::string& folder) {
    for (const char* pace : {"instant", "10s", "xt"}) {
      SCOPED_TRACE(pace);
      const std::string trace = folder + "/" + program.name + ".trace";
      const ProcessResult result = RunProcess(
          {program.path, {}, {"BGI_SNAPSHOT=" + folder + "/picture.png", "WORLDWIN_TRACE=" + trace, std::string("BGI_PACE=") + pace}},
          std::chrono::seconds(120));
      ASSERT_EQ(result.exitCode, 0) << result.err;
      std::vector<std::string> points = Lines(trace);
      std::erase_if(points, [](const std::string& line) { return line.rfind("WorldPutPixel ", 0) != 0; });
      const std::vector<std::string> expected =
          Lines(std::string(CURVEPLOTS_SOURCE_DIR) + "/tests/data/" + program.name + ".trace");
      ASSERT_EQ(points.size(), expected.size());
      for (std::size_t i = 0; i < points.size(); ++i) ASSERT_EQ(points[i], expected[i]) << "point " << i;
      EXPECT_EQ(testing_support::ComparePictures(testing_support::ReadPng(folder + "/picture.png"),
                                                 std::string(CURVEPLOTS_SOURCE_DIR) + "/docs/" + program.name + ".png"),
                "");
    }
  });
}

struct FailureCase {
  const char* name;
  std::vector<std::string> environment;
  int exitCode;
  std::string out;
  std::vector<std::string> errorMentions;
  std::string program = SCANPLOT_PATH;
  bool onlyWithTheWindowModule = false;  // a headless-only build has none to miss
};

// The program alone in PLACE/bin, without the window module beside it in PLACE/lib.
std::string ProgramWithoutItsModule(const std::string& place) {
  fs::create_directories(testing_support::Utf8Path(place + "/bin"));
  const std::string program = place + "/bin/" + fs::path(SCANPLOT_PATH).filename().string();
  fs::copy_file(testing_support::Utf8Path(SCANPLOT_PATH), testing_support::Utf8Path(program));
  return program;
}

// Settings that name displays no server can serve, whatever runs on this machine (another
// user's X server on some number, a compositor): Xlib takes no display name that starts with a
// folder, and none could be at that path.
std::vector<std::string> WithoutADisplayServer(std::vector<std::string> environment) {
  environment.insert(environment.end(), {"DISPLAY=/nonexistent/X0:0", "WAYLAND_DISPLAY="});
  return environment;
}

TEST(Headless, BadSettingsFailLoudlyBeforeDrawing) {
  const testing_support::TempFolder temp;
  const std::string& folder = temp.Path();
  const std::string snapshot = "BGI_SNAPSHOT=" + folder + "/never.png";
  const std::string notInitialised = "BGI Error: Graphics not initialized (use InitGraph)\n";
  const std::string missingModule = ProgramWithoutItsModule(folder + "/missing");
#ifndef _WIN32
  const std::string hostileModule = ProgramWithoutItsModule(folder + "/in\x1B[7m\nverse");  // a folder no message shows raw
#endif
  const std::string brokenModule = ProgramWithoutItsModule(folder + "/broken");
  const std::string brokenModulePath = folder + "/broken/" CURVEPLOTS_WINDOW_MODULE;
  fs::create_directories(fs::path(brokenModulePath).parent_path());
  { std::ofstream(brokenModulePath) << "not a module"; }
  // Whatever the display library thinks of the session is not the user's business.
  const std::string noSession = "XDG_RUNTIME_DIR=";
  const FailureCase cases[] = {
      {"unknown adapter", {snapshot, "BGI_ADAPTER=cga"}, 1, notInitialised, {"BGI_ADAPTER", "'cga'", "vga, ega, ibm8514"}},
      {"control characters in a value", {snapshot, "BGI_ADAPTER=\x1B[2J\tcga\nbgi: fine\\"}, 1, notInitialised,
       {"'\\x1B[2J\\tcga\\nbgi: fine\\\\'"}},
      {"announce no", {snapshot, "BGI_ANNOUNCE=no"}, 1, notInitialised, {"BGI_ANNOUNCE: unknown value 'no' (known: 0, 1)"}},
      {"announce false", {snapshot, "BGI_ANNOUNCE=false"}, 1, notInitialised, {"BGI_ANNOUNCE", "'false'"}},
      {"announce 00", {snapshot, "BGI_ANNOUNCE=00"}, 1, notInitialised, {"BGI_ANNOUNCE", "'00'"}},
      {"announce yes, coloured", {snapshot, "BGI_ANNOUNCE=yes\x1B[31m"}, 1, notInitialised, {"BGI_ANNOUNCE", "'yes\\x1B[31m'"}},
      {"pace without a unit", {snapshot, "BGI_PACE=10"}, 1, notInitialised, {"BGI_PACE: unknown value '10' (known: instant, a time"}},
      {"pace of no time", {snapshot, "BGI_PACE=0s"}, 1, notInitialised, {"BGI_PACE", "'0s'"}},
      {"pace in hours", {snapshot, "BGI_PACE=2h"}, 1, notInitialised, {"BGI_PACE", "'2h'"}},
      {"pace over an hour", {snapshot, "BGI_PACE=61m"}, 1, notInitialised, {"BGI_PACE", "'61m'"}},
      {"pace in fractions", {snapshot, "BGI_PACE=1.5s"}, 1, notInitialised, {"BGI_PACE", "'1.5s'"}},
      {"pace signed", {snapshot, "BGI_PACE=+10s"}, 1, notInitialised, {"BGI_PACE", "'+10s'"}},
      {"pace of an unknown PC", {snapshot, "BGI_PACE=486"}, 1, notInitialised, {"BGI_PACE", "'486'", "xt, at, 386"}},
      {"pace in capitals", {snapshot, "BGI_PACE=XT"}, 1, notInitialised, {"BGI_PACE", "'XT'"}},
#ifndef _WIN32  // bytes that a POSIX environment and file name pass on as they are
      {"an 8-bit control sequence", {snapshot, "BGI_ADAPTER=\x9B" "31m"}, 1, notInitialised, {"'\\x9B31m'"}},
      {"a C1 control in UTF-8", {snapshot, "BGI_ADAPTER=\xC2\x9B" "31m"}, 1, notInitialised, {"'\\xC2\\x9B31m'"}},
      {"a direction override", {snapshot, "BGI_ADAPTER=vga\xE2\x80\xAE" "agv"}, 1, notInitialised, {"'vga\\xE2\\x80\\xAEagv'"}},
      {"a direction isolate", {snapshot, "BGI_ADAPTER=\xE2\x81\xA6" "vga"}, 1, notInitialised, {"'\\xE2\\x81\\xA6vga'"}},
      {"controls in the display library's error", WithoutADisplayServer({"BGI_SNAPSHOT=", "SDL_VIDEODRIVER=x11\x1B[2J\x1B]0;pwned\a\nFAKE: line"}), 1,
       notInitialised, {"x11\\x1B[2J\\x1B]0;pwned\\x07\\nFAKE: line"}, SCANPLOT_PATH, true},
      {"controls in the program's folder", WithoutADisplayServer({"BGI_SNAPSHOT="}), 1, notInitialised,
       {"cannot load '" + folder + "/in\\x1B[7m\\nverse/" CURVEPLOTS_WINDOW_MODULE "'"}, hostileModule, true},
#endif
      {"snapshot folder missing", {"BGI_SNAPSHOT=/nonexistent/x.png"}, 1, notInitialised, {"BGI_SNAPSHOT", "/nonexistent/x.png"}},
      {"trace unwritable", {snapshot, "WORLDWIN_TRACE=/nonexistent/trace.txt"}, 1, "", {"WORLDWIN_TRACE", "/nonexistent/trace.txt"}},
      {"no display", {"DISPLAY=", "WAYLAND_DISPLAY=", "BGI_SNAPSHOT=", noSession}, 1, notInitialised, {"display", "BGI_SNAPSHOT=FILE.png"}},
      {"no display server", WithoutADisplayServer({"BGI_SNAPSHOT=", noSession}), 1, notInitialised, {"display", "BGI_SNAPSHOT"}},
      {"window module missing", WithoutADisplayServer({"BGI_SNAPSHOT="}), 1, notInitialised,
       {"cannot open a window", folder + "/missing/" CURVEPLOTS_WINDOW_MODULE, "BGI_SNAPSHOT=FILE.png"}, missingModule, true},
      {"window module broken", WithoutADisplayServer({"BGI_SNAPSHOT="}), 1, notInitialised,
       {"cannot open a window", brokenModulePath, "BGI_SNAPSHOT=FILE.png"}, brokenModule, true},
  };
  const bool windowModuleBuilt = fs::exists(testing_support::Utf8Path(SCANPLOT_PATH).parent_path().parent_path() / CURVEPLOTS_WINDOW_MODULE);
  for (const FailureCase& c : cases) {
    if (c.onlyWithTheWindowModule && !windowModuleBuilt) continue;
    SCOPED_TRACE(c.name);
    std::vector<std::string> environment = c.environment;
    // The leak checker's own report of the suppressions it used is not the program's output.
    if (const char* lsan = std::getenv("LSAN_OPTIONS")) environment.push_back(std::string("LSAN_OPTIONS=") + lsan + ":print_suppressions=0");
    const ProcessResult result = RunProcess({c.program, {}, environment});
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, c.out);
    // A path may be told with the system's own separator.
    std::string slashed = result.err;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    for (const std::string& mention : c.errorMentions) {
      EXPECT_TRUE(result.err.find(mention) != std::string::npos || slashed.find(mention) != std::string::npos) << result.err;
    }
    // No raw control of any kind (C0, DEL, C1) nor direction override: every message here is
    // ASCII, but for the temporary folder's name (TMPDIR may hold any letter).
    std::string own = result.err;
    for (std::size_t at; (at = own.find(folder)) != std::string::npos;) own.replace(at, folder.size(), "FOLDER");
    EXPECT_TRUE(std::all_of(own.begin(), own.end(), [](char byte) { return byte == '\n' || (byte >= ' ' && byte < 0x7F); })) << result.err;
    std::istringstream lines(result.err);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(line.starts_with("bgi: ") || line.starts_with("scanplot: ")) << "not the program's own: " << line;
    }
    EXPECT_FALSE(fs::exists(folder + "/never.png"));
  }
}

TEST(Headless, AnnounceIsOffUnsetEmptyOrZeroAndOnAtOne) {
  const testing_support::TempFolder temp;
  for (const char* value : {"BGI_ANNOUNCE=", "BGI_ANNOUNCE=0", "BGI_ANNOUNCE=1"}) {
    SCOPED_TRACE(value);
    const ProcessResult result = RunProcess({BANDPLOT_PATH, {}, {"BGI_SNAPSHOT=" + temp.Path() + "/b.png", value}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");  // only a window announces itself
  }
}

TEST(Headless, TakesNoArgumentsButHelpAndVersion) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    const ProcessResult version = RunProcess({program.path, {"--version"}, {}});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string(program.name) + " " CURVEPLOTS_VERSION "\n");
    EXPECT_EQ(version.err, "");
    const ProcessResult help = RunProcess({program.path, {"--help"}, {}});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* sameHelp : {"-h", "/?"}) {
      const ProcessResult asked = RunProcess({program.path, {sameHelp}, {}});
      EXPECT_EQ(asked.exitCode, 0) << sameHelp;
      EXPECT_EQ(asked.out, help.out) << sameHelp;
    }
    EXPECT_EQ(help.out.rfind(std::string("usage: ") + program.name + " [--help | --version]\n", 0), 0U) << help.out;
    EXPECT_NE(help.out.find("BGI_SNAPSHOT"), std::string::npos);
    // The window's own keys, where the build has a window, each on a line with what it does.
    for (const platform::DisplayKey& key : platform::DisplayKeys()) {
      EXPECT_NE(help.out.find("  " + std::string(key.keys) + "  "), std::string::npos) << help.out;
      EXPECT_NE(help.out.find(std::string(key.action) + "\n"), std::string::npos) << help.out;
    }
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{{"extra"}, {"--version", "x"}, {"-v"}}) {
      const ProcessResult extra = RunProcess({program.path, arguments, {}});
      EXPECT_EQ(extra.exitCode, 2) << arguments[0];
      EXPECT_EQ(extra.err, std::string(program.name) + ": takes no arguments (see " + program.name + " --help)\n");
      EXPECT_EQ(extra.out, "");
    }
  }
}

}  // namespace
