#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A decoded PNG: 0xRRGGBB a pixel, rows from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

struct PixelProportions {
  std::uint32_t xPerUnit;
  std::uint32_t yPerUnit;
  int unit;
};

// Both throw std::runtime_error when the file is not a readable PNG. ReadPhys gives the
// pixels' proportions of its pHYs chunk, where it has one.
Image ReadPng(const std::string& path);
std::optional<PixelProportions> ReadPhys(const std::string& path);
// Throws std::runtime_error when the file cannot be written.
void WriteRgbPng(const std::string& path, const Image& image);

// Where ComparePictures writes what it found: a folder of the build, never the sources.
std::string PictureFailuresFolder();

// Compares decoded pixels. On a difference writes NAME.actual.png and NAME.diff.png for the
// expected NAME.png into `failures` (the diff: matching pixels faded, differing ones red) and
// returns a description of the difference saying where they are and how an intended change is
// accepted; an empty string when the pictures match.
std::string ComparePictures(const Image& actual, const std::string& expectedPath,
                            const std::string& failures = PictureFailuresFolder());

}  // namespace testing_support
