// fociplot in plain double, as a whole process: the frame, the same loops and crossing rule,
// and the picture written as a headless run writes it (libpng, run-length compression, a file
// beside the target, flushed to the disk and renamed over it). What a headless fociplot run is
// measured against: `fociplot_in_double PATH.png`.
#include <fcntl.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "plots/fociplot/curve.hpp"

namespace {

// The VGA screen of a headless run, 640 x 480 in 16 colours, and the square world window
// [-5, 5] x [-5, 5] on it: full height, centred.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr double kScale = (kHeight - 2) / 10.0;
constexpr int kLeft = 81;
constexpr int kBottom = kHeight - 2;
constexpr std::uint8_t kFrameColour = 7;
constexpr std::uint8_t kCurveColour = 5;

std::uint8_t screen[kHeight][kWidth];

void PutPixel(double x, double y, std::uint8_t colour) {
  const int column = kLeft + static_cast<int>(kScale * (x + 5) + 0.5);
  const int row = kBottom + static_cast<int>(kScale * (-5 - y) - 0.5);
  if (column >= 0 && column < kWidth && row >= 0 && row < kHeight) screen[row][column] = colour;
}

void Line(double x0, double y0, double x1, double y1) {
  for (int i = 0; i <= 1000; ++i) PutPixel(x0 + (x1 - x0) * i / 1000, y0 + (y1 - y0) * i / 1000, kFrameColour);
}

// The mark of a finished screen: a crossed square in the bottom right corner.
void FinishedMark() {
  for (int i = 0; i <= 20; ++i) {
    for (const int at : {449, 469}) screen[at][609 + i] = kFrameColour;
    for (const int at : {609, 629}) screen[449 + i][at] = kFrameColour;
    screen[449 + i][609 + i] = kFrameColour;
    screen[449 + i][629 - i] = kFrameColour;
  }
}

int SignOf(double v, double tolerance) {
  if (tolerance > std::fabs(v)) return 0;
  return v > 0 ? 1 : -1;
}

void PlotAt(double t, double fixed, bool alongX) {
  if (alongX) {
    PutPixel(t, fixed, kCurveColour);
  } else {
    PutPixel(fixed, t, kCurveColour);
  }
}

void PlotCrossing(double ta, double fa, double tb, double fb, double fixed, bool alongX, double tolerance) {
  const int sa = SignOf(fa, tolerance);
  const int sb = SignOf(fb, tolerance);
  if (sa * sb == -1) PlotAt((ta * fb - tb * fa) / (fb - fa), fixed, alongX);
  if (sa == 0 && sb == 0) PlotAt((ta + tb) / 2, fixed, alongX);
  if (sa == 0 && sb != 0) PlotAt(ta, fixed, alongX);
  if (sa != 0 && sb == 0) PlotAt(tb, fixed, alongX);
}

double K;
double f(double px, double py) { return fociplot::FourFocus(px, py, K); }

// One pass, rows (along x, from the bottom) or columns (along y, from the left), over the
// window [-5, 5] x [-5, 5] in 700 x 700 intervals; each sample's f is evaluated once, a pair's
// fb being the next pair's fa.
void Pass(bool alongX) {
  const double min = -5, max = 5;
  const int N = 700;
  const double h = (max - min) / N;
  const double tolerance = 1e-6;
  double fixed = min;
  for (int r = 0; r < N; ++r) {
    double ta = min;
    double tb = min + h;
    double fb = alongX ? f(ta, fixed) : f(fixed, ta);
    for (int c = 0; c < N; ++c) {
      const double fa = fb;
      fb = alongX ? f(tb, fixed) : f(fixed, tb);
      PlotCrossing(ta, fa, tb, fb, fixed, alongX, tolerance);
      ta = tb;
      tb = ta + h;
    }
    fixed = fixed + h;
  }
}

bool WritePng(const std::string& path) {
  const std::string beside = path + ".partial";
  FILE* file = std::fopen(beside.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_compression_strategy(png, Z_RLE);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16] = {{255, 255, 255}, {0, 0, 170},    {0, 170, 0},    {0, 170, 170},  {170, 0, 0},    {170, 0, 170},
                           {170, 85, 0},    {170, 170, 170}, {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                           {255, 85, 85},   {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
  png_set_PLTE(png, info, palette, 16);
  png_set_pHYs(png, info, 10000, 10000, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  for (int row = 0; row < kHeight; ++row) png_write_row(png, screen[row]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  const bool written = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  return std::fclose(file) == 0 && written && std::rename(beside.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fociplot_in_double PATH.png\n");
    return 2;
  }
  Line(-5, 0, 5, 0);
  Line(-5, 5, 5, 5);
  Line(-5, -5, 5, -5);
  Line(0, -5, 0, 5);
  Line(-5, -5, -5, 5);
  Line(5, -5, 5, 5);
  K = 63.99;
  Pass(true);
  Pass(false);
  FinishedMark();
  if (!WritePng(argv[1])) {
    std::fprintf(stderr, "fociplot_in_double: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
