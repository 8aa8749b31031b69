#include "platform/png/png_file.hpp"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <stdexcept>

#include "platform/quoted.hpp"

namespace platform {

namespace {

struct PngImage {
  const Screen* screen;
  png_uint_32 width;
  png_uint_32 height;
  png_color palette[16];
  png_uint_32 xPixelsPerUnit;
  png_uint_32 yPixelsPerUnit;
};

struct PngError {
  std::jmp_buf jump;
  char message[200];
  OutputFile* file;
  bool writeFailed;  // the file knows why
};

extern "C" void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(error->message, sizeof error->message, "%s", message);
  std::longjmp(error->jump, 1);
}

extern "C" void OnPngWarning(png_structp, png_const_charp) {}

// Written through the output file, a failed write is told by the system's reason (a full
// disk, the file-size limit), not by a bare "Write Error".
extern "C" void WriteToFile(png_structp png, png_bytep data, std::size_t length) {
  auto* error = static_cast<PngError*>(png_get_error_ptr(png));
  if (!error->file->Write(data, length)) {
    error->writeFailed = true;
    png_error(png, "write failed");
  }
}

extern "C" void FlushNothing(png_structp) {}  // the file is flushed once, when it is complete

// libpng reports errors by longjmp, so nothing in this frame has a destructor.
bool Encode(const PngImage& image, PngError& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  if (png == nullptr) {
    std::snprintf(error.message, sizeof error.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (setjmp(error.jump) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  if (info == nullptr) png_error(png, "out of memory");
  png_set_write_fn(png, &error, WriteToFile, FlushNothing);
  // Runs of one colour are most of a picture: run-length matching compresses them about as
  // well as the default search, in a fraction of the time.
  png_set_compression_strategy(png, Z_RLE);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, image.palette, 16);
  png_set_pHYs(png, info, image.xPixelsPerUnit, image.yPixelsPerUnit, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  for (int y = 0; y < image.screen->Height(); ++y) png_write_row(png, image.screen->Row(y).data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void WritePng(OutputFile& file, const Screen& screen, std::uint16_t xAspect, std::uint16_t yAspect) {
  PngImage image{&screen, static_cast<png_uint_32>(screen.Width()), static_cast<png_uint_32>(screen.Height()), {}, yAspect,
                 xAspect};
  for (std::uint8_t i = 0; i < 16; ++i) {
    const std::uint32_t rgb = screen.Shown(i);
    image.palette[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8), static_cast<png_byte>(rgb)};
  }
  PngError error{};
  error.file = &file;
  if (!Encode(image, error) && !error.writeFailed) {
    throw std::runtime_error("cannot write " + Quoted(file.Path()) + ": " + error.message);
  }
  file.Commit();  // tells a failed write
}

}  // namespace platform
