#include "platform/devices/snapshot/png_file.hpp"

#include <fcntl.h>
#include <png.h>
#include <zlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>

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
  std::FILE* file;
};

extern "C" void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(error->message, sizeof error->message, "%s", message);
  std::longjmp(error->jump, 1);
}

extern "C" void OnPngWarning(png_structp, png_const_charp) {}

// Writing through this callback rather than libpng's own, a failed write is told by the
// system's reason (a full disk, the file-size limit), not by a bare "Write Error".
extern "C" void WriteToFile(png_structp png, png_bytep data, std::size_t length) {
  auto* error = static_cast<PngError*>(png_get_error_ptr(png));
  if (std::fwrite(data, 1, length, error->file) != length) png_error(png, std::strerror(errno));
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

// Past the file-size limit a write would kill the process and leave the temporary file;
// with the signal ignored the write fails with EFBIG instead, and is reported as usual.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &previous_);
  }
  ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &previous_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction previous_ = {};
};

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
  throw std::runtime_error("cannot write '" + path + "': " + reason);
}

}  // namespace

void WritePng(const std::string& path, const Screen& screen, std::uint16_t xAspect, std::uint16_t yAspect) {
  PngImage image{&screen, static_cast<png_uint_32>(screen.Width()), static_cast<png_uint_32>(screen.Height()), {}, yAspect,
                 xAspect};
  for (std::uint8_t i = 0; i < 16; ++i) {
    const std::uint32_t rgb = screen.Shown(i);
    image.palette[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8), static_cast<png_byte>(rgb)};
  }

  const FileSizeSignalIgnored whileWriting;
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) Fail(path, std::strerror(errno));
  // mkstemp makes the file private; give it the permissions a new file normally gets.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const int failure = errno;
    close(fd);
    unlink(temporary.c_str());
    Fail(path, std::strerror(failure));
  }
  PngError error{};
  error.file = file;
  bool written = Encode(image, error);
  std::string reason = error.message;
  if (written && (std::fflush(file) != 0 || fsync(fileno(file)) != 0)) {
    written = false;
    reason = std::strerror(errno);
  }
  if (std::fclose(file) != 0 && written) {
    written = false;
    reason = std::strerror(errno);
  }
  if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
    written = false;
    reason = std::strerror(errno);
  }
  if (!written) {
    unlink(temporary.c_str());
    Fail(path, reason);
  }
}

}  // namespace platform
