// Draws the programs' icons into a folder: PROGRAM-SIZE.png at each size, and PROGRAM.ico for
// Windows holding the desktop's sizes. tools/pictures runs it; the icons are committed in
// docs/icons/, so that no build needs it (a test checks that they are still what it draws).
//   draw_icons FOLDER
//
// Each icon is its program's screen as a tile: white, in a dark frame (so that it stands out on
// a light menu and on a dark one), both axes, and the program's curve as it draws it: bandplot's
// band of dots, scanplot's line, fociplot's four ovals. The curve is the program's own; lines
// and dots are drawn at a width that stays visible at every size, and fociplot's ovals, which
// the program shows a few pixels apart, are drawn from a slightly smaller product, so that they
// stay apart at 32 px too.
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "plots/common/quartic.hpp"
#include "plots/fociplot/curve.hpp"

namespace {

// The desktop's sizes, also Windows' (an icon there is at most 256), and the page's 192 and 512.
constexpr std::array kIcoSizes{16, 24, 32, 48, 64, 96, 128, 256};
constexpr std::array kSizes{16, 24, 32, 48, 64, 96, 128, 192, 256, 512};

struct Colour {
  double r, g, b;
};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kFrame{48, 48, 56};
constexpr Colour kBlue{0, 0, 170};
constexpr Colour kLightBlue{64, 64, 255};  // the screen's light blue, a shade deeper to show on white
constexpr Colour kMagenta{170, 0, 170};
constexpr Colour kGrey{136, 136, 136};

enum class Stroke { kLine, kDots };

struct Icon {
  const char* program;
  std::function<double(double, double)> curve;
  Stroke stroke;
  Colour curveColour;
  Colour axesColour;
};

// The world shown: the curves lie within 3 of the origin.
constexpr double kWorldHalf = 3.1;

// An image being drawn: premultiplied coverage over a transparent field.
class Canvas {
 public:
  explicit Canvas(int size) : size_(size), rgba_(Offset(0, size), 0.0) {}
  int Size() const { return size_; }
  // Where pixel (x, y) begins among the image's values.
  std::size_t Offset(int x, int y) const { return 4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(x)); }
  // Lays `colour` over pixel (x, y) with the share `alpha` of it covered.
  void Blend(int x, int y, Colour colour, double alpha) {
    if (alpha <= 0) return;
    double* p = &rgba_[Offset(x, y)];
    const double a = std::min(alpha, 1.0);
    p[0] = colour.r * a + p[0] * (1 - a);
    p[1] = colour.g * a + p[1] * (1 - a);
    p[2] = colour.b * a + p[2] * (1 - a);
    p[3] = 255 * a + p[3] * (1 - a);
  }
  std::vector<png_byte> Bytes() const {
    std::vector<png_byte> bytes(rgba_.size());
    for (std::size_t i = 0; i < rgba_.size(); i += 4) {
      const double a = rgba_[i + 3];
      for (std::size_t c = 0; c < 3; ++c) bytes[i + c] = a > 0 ? static_cast<png_byte>(std::lround(std::clamp(rgba_[i + c] * 255 / a, 0.0, 255.0))) : 0;
      bytes[i + 3] = static_cast<png_byte>(std::lround(a));
    }
    return bytes;
  }

 private:
  int size_;
  std::vector<double> rgba_;
};

// Covers each pixel by the share of its 8 x 8 samples inside `shape` (in pixel coordinates).
constexpr int kSamples = 8;
void Fill(Canvas& canvas, Colour colour, const std::function<bool(double, double)>& shape) {
  for (int y = 0; y < canvas.Size(); ++y) {
    for (int x = 0; x < canvas.Size(); ++x) {
      int inside = 0;
      for (int j = 0; j < kSamples; ++j) {
        for (int i = 0; i < kSamples; ++i) inside += shape(x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples) ? 1 : 0;
      }
      canvas.Blend(x, y, colour, static_cast<double>(inside) / (kSamples * kSamples));
    }
  }
}

bool InRoundedSquare(double x, double y, double from, double to, double radius) {
  const double cx = std::clamp(x, from + radius, to - radius);
  const double cy = std::clamp(y, from + radius, to - radius);
  return x >= from && x <= to && y >= from && y <= to && std::hypot(x - cx, y - cy) <= radius;
}

// How far, in world units, (x, y) lies from the curve f = 0: |f| over its gradient's length.
double DistanceToCurve(const std::function<double(double, double)>& f, double x, double y) {
  constexpr double h = 1e-5;
  const double gx = (f(x + h, y) - f(x - h, y)) / (2 * h);
  const double gy = (f(x, y + h) - f(x, y - h)) / (2 * h);
  return std::abs(f(x, y)) / std::max(std::hypot(gx, gy), 1e-12);
}

Canvas Draw(const Icon& icon, int size) {
  Canvas canvas(size);
  const double s = size;
  const double frame = std::max(1.0, s / 24);
  const double radius = s * 0.14;
  Fill(canvas, kFrame, [&](double x, double y) { return InRoundedSquare(x, y, 0, s, radius); });
  Fill(canvas, kWhite, [&](double x, double y) { return InRoundedSquare(x, y, frame, s - frame, std::max(radius - frame, 0.0)); });
  const double centre = s / 2;
  const double axis = std::max(1.0, s / 64);
  Fill(canvas, icon.axesColour, [&](double x, double y) {
    const bool inside = x > frame && x < s - frame && y > frame && y < s - frame;
    return inside && (std::abs(x - centre) <= axis / 2 || std::abs(y - centre) <= axis / 2);
  });
  const double perUnit = (s / 2 - frame) / kWorldHalf;  // pixels in a world unit
  const auto world = [&](double pixel) { return (pixel - centre) / perUnit; };
  if (icon.stroke == Stroke::kLine) {
    const double halfWidth = std::max(0.75, s / 44);
    Fill(canvas, icon.curveColour, [&](double x, double y) {
      return DistanceToCurve(icon.curve, world(x), -world(y)) * perUnit <= halfWidth;
    });
  } else {
    // The band: dots on a grid centred on the origin, where the curve passes near. A dot is
    // smaller than half the grid's pitch, so a point can lie only in its nearest one.
    const double pitch = std::max(3.0, s / 11);
    const double dot = std::max(0.85, pitch * 0.34);
    const int reach = static_cast<int>(centre / pitch) + 1;
    const auto index = [&](int i, int j) { return static_cast<std::size_t>((j + reach) * (2 * reach + 1) + i + reach); };
    std::vector<bool> dots(index(reach, reach) + 1);
    for (int j = -reach; j <= reach; ++j) {
      for (int i = -reach; i <= reach; ++i) {
        dots[index(i, j)] = DistanceToCurve(icon.curve, world(centre + i * pitch), -world(centre + j * pitch)) * perUnit <= pitch * 0.5;
      }
    }
    Fill(canvas, icon.curveColour, [&](double x, double y) {
      const int i = static_cast<int>(std::lround((x - centre) / pitch));
      const int j = static_cast<int>(std::lround((y - centre) / pitch));
      return std::abs(i) <= reach && std::abs(j) <= reach && dots[index(i, j)] &&
             std::hypot(x - centre - i * pitch, y - centre - j * pitch) <= dot;
    });
  }
  return canvas;
}

// A PNG of the image in memory, deterministic: no time, no text, the default compression.
std::vector<unsigned char> EncodePng(const Canvas& canvas) {
  std::vector<unsigned char> out;
  // libpng's errors (only a want of memory here) end the run: nothing has been written yet.
  png_structp png = png_create_write_struct(
      PNG_LIBPNG_VER_STRING, nullptr,
      [](png_structp, png_const_charp message) {
        std::fprintf(stderr, "draw_icons: cannot encode a PNG: %s\n", message);
        std::exit(1);
      },
      nullptr);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (info == nullptr) {
    std::fprintf(stderr, "draw_icons: out of memory\n");
    std::exit(1);
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, std::size_t length) {
        auto* bytes = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + length);
      },
      nullptr);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.Size()), static_cast<png_uint_32>(canvas.Size()), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::vector<png_byte> bytes = canvas.Bytes();
  for (int y = 0; y < canvas.Size(); ++y) png_write_row(png, &bytes[canvas.Offset(0, y)]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

void PutLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A Windows icon: a directory of images, each stored as a PNG (a size of 256 written as 0).
std::vector<unsigned char> EncodeIco(const std::vector<std::pair<int, std::vector<unsigned char>>>& images) {
  std::vector<unsigned char> out;
  PutLittleEndian(out, 0, 2);
  PutLittleEndian(out, 1, 2);  // an icon
  PutLittleEndian(out, static_cast<std::uint32_t>(images.size()), 2);
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const auto& [size, png] : images) {
    PutLittleEndian(out, static_cast<std::uint32_t>(size % 256), 1);
    PutLittleEndian(out, static_cast<std::uint32_t>(size % 256), 1);
    PutLittleEndian(out, 0, 2);   // no palette, reserved
    PutLittleEndian(out, 1, 2);   // planes
    PutLittleEndian(out, 32, 2);  // bits a pixel
    PutLittleEndian(out, static_cast<std::uint32_t>(png.size()), 4);
    PutLittleEndian(out, offset, 4);
    offset += static_cast<std::uint32_t>(png.size());
  }
  for (const auto& image : images) out.insert(out.end(), image.second.begin(), image.second.end());
  return out;
}

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) std::fprintf(stderr, "draw_icons: cannot write %s\n", path.c_str());
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_icons FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const auto quartic = [](double x, double y) { return plots::Quartic(x, y); };
  const auto ovals = [](double x, double y) { return fociplot::FourFocus(x, y, 63.0); };
  const std::array icons{
      Icon{"bandplot", quartic, Stroke::kDots, kLightBlue, kFrame},
      Icon{"scanplot", quartic, Stroke::kLine, kMagenta, kBlue},
      Icon{"fociplot", ovals, Stroke::kLine, kMagenta, kGrey},
  };
  bool written = true;
  for (const Icon& icon : icons) {
    std::vector<std::pair<int, std::vector<unsigned char>>> inIco;
    for (const int size : kSizes) {
      std::vector<unsigned char> png = EncodePng(Draw(icon, size));
      written = WriteFile(folder + "/" + icon.program + "-" + std::to_string(size) + ".png", png) && written;
      if (std::find(kIcoSizes.begin(), kIcoSizes.end(), size) != kIcoSizes.end()) inIco.emplace_back(size, std::move(png));
    }
    written = WriteFile(folder + "/" + icon.program + ".ico", EncodeIco(inIco)) && written;
  }
  return written ? 0 : 1;
}
