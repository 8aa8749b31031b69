// BGI_ANIMATION: the drawing as an animated GIF, decoded with giflib.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/png_image.hpp"
#include "tests/support/process.hpp"
#include "tests/support/program_paths.hpp"

namespace {

using testing_support::ProcessResult;
using testing_support::RunProcess;
namespace fs = std::filesystem;

using Program = testing_support::ProgramPath;
constexpr auto& kPrograms = testing_support::kProgramPaths;

// The animation as a viewer shows it: each frame drawn over the ones before.
struct Animation {
  int width = 0;
  int height = 0;
  int aspectByte = 0;
  bool loops = false;  // for ever
  std::vector<testing_support::Image> screens;  // after each frame
  std::vector<int> delays;                      // of each, in centiseconds
  std::vector<std::pair<int, int>> sizes;       // of each frame's rectangle
};

Animation Decode(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) throw std::runtime_error(std::string("cannot open the GIF: ") + GifErrorString(error));
  if (DGifSlurp(gif) == GIF_ERROR) {
    const std::string reason = GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    throw std::runtime_error("cannot decode the GIF: " + reason);
  }
  Animation animation;
  animation.width = gif->SWidth;
  animation.height = gif->SHeight;
  animation.aspectByte = gif->AspectByte;
  testing_support::Image screen{gif->SWidth, gif->SHeight,
                                std::vector<std::uint32_t>(static_cast<std::size_t>(gif->SWidth * gif->SHeight), 0x123456)};
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0" && e + 1 < image.ExtensionBlockCount) {
        const ExtensionBlock& loop = image.ExtensionBlocks[e + 1];
        animation.loops = loop.ByteCount == 3 && loop.Bytes[0] == 1 && loop.Bytes[1] == 0 && loop.Bytes[2] == 0;
      }
    }
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
    animation.delays.push_back(control.DelayTime);
    const GifImageDesc& place = image.ImageDesc;
    const ColorMapObject* map = place.ColorMap != nullptr ? place.ColorMap : gif->SColorMap;
    for (int y = 0; y < place.Height; ++y) {
      for (int x = 0; x < place.Width; ++x) {
        const GifColorType c = map->Colors[image.RasterBits[y * place.Width + x]];
        screen.pixels[static_cast<std::size_t>((place.Top + y) * gif->SWidth + place.Left + x)] =
            (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
      }
    }
    animation.sizes.emplace_back(place.Width, place.Height);
    animation.screens.push_back(screen);
  }
  DGifCloseFile(gif, &error);
  return animation;
}

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct Point {
  int column;
  int row;
};

// The trace's plotted points, in order.
std::vector<Point> PlottedPoints(const std::string& trace) {
  std::vector<Point> points;
  std::ifstream file(trace);
  for (std::string line; std::getline(file, line);) {
    if (line.rfind("WorldPutPixel ", 0) != 0) continue;
    const std::size_t last = line.rfind(' ');
    const std::size_t before = line.rfind(' ', last - 1);
    points.push_back({std::stoi(line.substr(before + 1, last - before - 1)), std::stoi(line.substr(last + 1))});
  }
  return points;
}

TEST(Animation, ShowsTheDrawingInTheTracesOrderAndEndsOnThePicture) {
  const testing_support::TempFolder temp;
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    const std::string gif = temp.Path() + "/" + program.name + ".gif";
    const std::string png = temp.Path() + "/" + program.name + ".png";
    const std::string trace = temp.Path() + "/" + program.name + ".trace";
    const ProcessResult result =
        RunProcess({program.path, {}, {"BGI_SNAPSHOT=" + png, "BGI_ANIMATION=" + gif, "WORLDWIN_TRACE=" + trace, "BGI_PACE="}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::printf("%s: animation of %ju bytes at 10s\n", program.name, static_cast<std::uintmax_t>(fs::file_size(gif)));
    const Animation animation = Decode(gif);
    EXPECT_EQ(Contents(gif).substr(0, 6), "GIF89a");
    EXPECT_TRUE(animation.loops) << "the animation starts again";
    EXPECT_EQ(animation.aspectByte, 49) << "square pixels";
    const testing_support::Image picture = testing_support::ReadPng(png);
    ASSERT_EQ(animation.width, picture.width);
    ASSERT_EQ(animation.height, picture.height);
    ASSERT_GT(animation.screens.size(), 10U);
    EXPECT_TRUE(animation.screens.back().pixels == picture.pixels) << "the last frame is the picture";
    EXPECT_EQ(animation.sizes.front(), std::make_pair(picture.width, picture.height)) << "the first frame is the whole screen";
    for (std::size_t i = 1; i < animation.sizes.size(); ++i) {
      EXPECT_LT(animation.sizes[i].first * animation.sizes[i].second, picture.width * picture.height / 2) << "frame " << i;
    }
    int total = 0;
    for (const int delay : animation.delays) {
      EXPECT_EQ(delay % 4, 0) << "frames of 1/25 s";
      total += delay;
    }
    EXPECT_EQ(total, 1000 + 300) << "10s where the pace is instant, and the last frame for 3 s";
    EXPECT_GE(animation.delays.back(), 300);

    // Each frame shows the first points of the trace, and none after them.
    const std::vector<Point> points = PlottedPoints(trace);
    const testing_support::Image& first = animation.screens.front();
    std::size_t shownBefore = 0;
    for (std::size_t f = 0; f < animation.screens.size(); ++f) {
      const testing_support::Image& screen = animation.screens[f];
      const auto drawn = [&](const Point& p) { return screen.At(p.column, p.row) != first.At(p.column, p.row); };
      std::size_t shown = 0;
      while (shown < points.size() && drawn(points[shown])) ++shown;
      std::set<std::pair<int, int>> before;
      for (std::size_t i = 0; i < shown; ++i) before.insert({points[i].column, points[i].row});
      for (std::size_t i = shown; i < points.size(); ++i) {
        if (before.contains({points[i].column, points[i].row})) continue;
        ASSERT_FALSE(drawn(points[i])) << "frame " << f << " shows point " << i << " before point " << shown;
      }
      EXPECT_GE(shown, shownBefore) << "frame " << f;
      shownBefore = shown;
    }
    EXPECT_EQ(shownBefore, points.size());
  }
}

TEST(Animation, TheSameRunGivesTheSameBytesAndThePaceItsTime) {
  const testing_support::TempFolder temp;
  const auto animate = [&](const char* name, const std::string& pace, const char* adapter = "vga") {
    const std::string gif = temp.Path() + "/" + name + ".gif";
    const ProcessResult result = RunProcess(
        {SCANPLOT_PATH, {}, {"BGI_SNAPSHOT=" + temp.Path() + "/s.png", "BGI_ANIMATION=" + gif, "BGI_PACE=" + pace, std::string("BGI_ADAPTER=") + adapter}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return Contents(gif);
  };
  const std::string instant = animate("instant", "instant");
  EXPECT_EQ(animate("again", "instant"), instant);
  EXPECT_EQ(animate("ten", "10s"), instant) << "an instant pace animates at 10s";
  const std::string xt = animate("xt", "xt");
  ASSERT_NE(xt, instant);
  const auto total = [&](const std::string& bytes, const char* name) {
    const std::string path = temp.Path() + "/" + name + ".decoded.gif";
    std::ofstream(path, std::ios::binary) << bytes;
    int sum = 0;
    for (const int delay : Decode(path).delays) sum += delay;
    return sum;
  };
  EXPECT_EQ(total(xt, "xt"), 6072 + 300) << "scanplot on the XT: 60.736 s, 1518 frames of 1/25 s";
  EXPECT_EQ(total(animate("two", "2m"), "two"), 12000 + 300);
  EXPECT_EQ(Decode(temp.Path() + "/instant.gif").aspectByte, 49);
  animate("ega", "instant", "ega");
  EXPECT_EQ(Decode(temp.Path() + "/ega.gif").aspectByte, 35) << "the EGA's pixels, 7750 wide to 10000 high";
}

// The bytes of each program's animation at the instant pace, on a VGA and an EGA, as every build
// writes them (natively, under wine, in the page): any change to the encoding or to the drawing
// shows here, on each system against the same figures.
TEST(Animation, IsTheSameBytesOnEverySystem) {
  struct Expected {
    const char* program;
    const char* adapter;
    std::uintmax_t size;
    unsigned long crc;
  };
  const Expected expected[] = {
      {"bandplot", "vga", 8401, 0xdbe44195},
      {"scanplot", "vga", 9660, 0x473bcff1},
      {"fociplot", "vga", 10238, 0xc331903b},
      {"fociplot", "ega", 8886, 0x3cce7582},
  };
  const testing_support::TempFolder temp;
  for (const Expected& e : expected) {
    SCOPED_TRACE(std::string(e.program) + " " + e.adapter);
    const auto program = std::find_if(std::begin(kPrograms), std::end(kPrograms),
                                      [&](const Program& p) { return std::string(p.name) == e.program; });
    const std::string gif = temp.Path() + "/" + e.program + "-" + e.adapter + ".gif";
    const ProcessResult result = RunProcess({program->path, {}, {"BGI_SNAPSHOT=" + temp.Path() + "/s.png", "BGI_ANIMATION=" + gif,
                                                                 "BGI_PACE=instant", std::string("BGI_ADAPTER=") + e.adapter}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string bytes = Contents(gif);
    const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    std::printf("%s %s: %zu bytes, crc32 0x%08lx\n", e.program, e.adapter, bytes.size(), crc);
    EXPECT_EQ(bytes.size(), e.size);
    EXPECT_EQ(crc, e.crc);
  }
}

TEST(Animation, IsAFileOfTheUsersRefusedBeforeDrawingWhereItCannotBeWritten) {
  const testing_support::TempFolder temp;
  const std::string& folder = temp.Path();
  const std::string png = folder + "/picture.png";
  const std::string notInitialised = "BGI Error: Graphics not initialized (use InitGraph)\n";
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    const char* said;
  };
  const Case cases[] = {
      {"a missing folder", {"BGI_SNAPSHOT=" + png, "BGI_ANIMATION=" + folder + "/missing/a.gif"}, "bgi: BGI_ANIMATION: cannot write"},
      {"a folder", {"BGI_SNAPSHOT=" + png, "BGI_ANIMATION=" + folder}, "bgi: BGI_ANIMATION: cannot write"},
      {"the snapshot's file", {"BGI_SNAPSHOT=" + png, "BGI_ANIMATION=" + folder + "/./picture.png"},
       "names too: one would overwrite the other"},
      {"the trace's file", {"BGI_SNAPSHOT=" + png, "BGI_ANIMATION=" + folder + "/t.txt", "WORLDWIN_TRACE=" + folder + "/t.txt"},
       "WORLDWIN_TRACE: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult result = RunProcess({BANDPLOT_PATH, {}, c.environment});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(fs::exists(png)) << "nothing was drawn";
    for (const auto& entry : fs::directory_iterator(folder)) ADD_FAILURE() << "left behind: " << entry.path();
  }
}

}  // namespace
