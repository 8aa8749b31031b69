#include "tests/support/png_image.hpp"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "tests/support/utf8_path.hpp"

namespace testing_support {

Image ReadPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) throw std::runtime_error(path + ": " + png.message);
  png.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0) throw std::runtime_error(path + ": " + png.message);
  Image image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
  }
  return image;
}

std::optional<PixelProportions> ReadPhys(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error(path + ": " + std::strerror(errno));
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // libpng reports an unreadable file by a jump back here; nothing between owns resources.
  volatile bool read = false;
  png_uint_32 xPerUnit = 0;
  png_uint_32 yPerUnit = 0;
  int unit = 0;
  volatile bool found = false;
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);  // the header and what comes before the pixels, pHYs among it
    found = png_get_pHYs(png, info, &xPerUnit, &yPerUnit, &unit) != 0;
    read = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  if (!read) throw std::runtime_error(path + ": not a readable PNG file");
  if (!found) return std::nullopt;
  return PixelProportions{xPerUnit, yPerUnit, unit};
}

void WriteRgbPng(const std::string& path, const Image& image) {
  std::vector<png_byte> rgb;
  for (const std::uint32_t pixel : image.pixels) {
    rgb.push_back(static_cast<png_byte>(pixel >> 16));
    rgb.push_back(static_cast<png_byte>(pixel >> 8));
    rgb.push_back(static_cast<png_byte>(pixel));
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
    throw std::runtime_error("cannot write " + path + ": " + png.message);
  }
}

std::string PictureFailuresFolder() { return CURVEPLOTS_PICTURE_FAILURES_DIR; }

std::string ComparePictures(const Image& actual, const std::string& expectedPath, const std::string& failures) {
  const Image expected = ReadPng(expectedPath);
  std::string difference;
  Image diff = actual;
  if (actual.width != expected.width || actual.height != expected.height) {
    difference = "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", expected " +
                 std::to_string(expected.width) + "x" + std::to_string(expected.height);
  } else {
    int differing = 0;
    for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
      if (actual.pixels[i] == expected.pixels[i]) {
        diff.pixels[i] = 0xFFFFFF - ((0xFFFFFF - actual.pixels[i]) / 4 & 0x3F3F3F);  // faded
      } else {
        diff.pixels[i] = 0xFF0000;
        ++differing;
      }
    }
    if (differing > 0) difference = std::to_string(differing) + " pixels differ";
  }
  if (difference.empty()) return difference;
  const std::string name = std::filesystem::path(expectedPath).stem().string();
  const std::string stem = failures + "/" + name;
  try {
    std::filesystem::create_directories(Utf8Path(failures));
    WriteRgbPng(stem + ".actual.png", actual);
    difference += "; the picture drawn is " + stem + ".actual.png";
    if (actual.width == expected.width && actual.height == expected.height) {
      WriteRgbPng(stem + ".diff.png", diff);
      difference += ", the differing pixels in red in " + stem + ".diff.png";
    }
  } catch (const std::exception& error) {
    difference += std::string("; ") + error.what();
  }
  if (expectedPath.starts_with(std::string(CURVEPLOTS_SOURCE_DIR) + "/docs/")) {
    difference += ". If the change is intended, render the reference pictures again with tools/pictures; "
                  "the traces in tests/data, made by tools/reference-trace.py, not the pictures, are the "
                  "independent check that the points are right";
  }
  return difference;
}

}  // namespace testing_support
