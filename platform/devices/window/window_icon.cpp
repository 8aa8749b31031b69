#include "platform/devices/window/window_icon.hpp"

#include <SDL.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/window_controls.hpp"

namespace platform {

void ShowTheProgramsIcon(SDL_Window* window) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return;
  const std::filesystem::path path =
      program.parent_path().parent_path() / CURVEPLOTS_WINDOW_ICONS / (std::string(ProgramName()) + ".png");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return;
  image.format = PNG_FORMAT_BGRA;  // as SDL_PIXELFORMAT_BGRA32 lays bytes out
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return;
  }
  const int width = static_cast<int>(image.width);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, static_cast<int>(image.height), 32, 4 * width,
                                                         SDL_PIXELFORMAT_BGRA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);  // copied into the window's property at once
  SDL_FreeSurface(icon);
}

}  // namespace platform
