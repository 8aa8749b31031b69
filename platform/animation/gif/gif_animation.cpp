// The animation as a GIF (giflib): the adapter's 16 colours, lossless; the first frame the whole
// screen, each later one only the rectangle that changed, drawn over the frames before; 1/25 s
// of the pace a frame of the timeline, the last held for 3 s; looping for ever.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/animation.hpp"
#include "platform/output_file.hpp"
#include "platform/quoted.hpp"
#include "platform/timeline.hpp"

namespace platform {

namespace {

constexpr int kCentisecondsPerFrame = 100 / Timeline::kFramesPerSecond;
constexpr int kLastFrameHeld = 300;  // centiseconds
constexpr int kLongestDelay = 65535;  // a frame's delay is 16 bits

using Palette = std::array<std::uint32_t, 16>;

Palette PaletteOf(const Screen& screen) {
  Palette palette{};
  for (std::uint8_t i = 0; i < palette.size(); ++i) palette[i] = screen.Shown(i);
  return palette;
}

struct Rectangle {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The bounding box of the pixels that differ; empty (width 0) where none does.
Rectangle Changed(const Screen& now, const Screen& before) {
  int left = now.Width(), right = -1, top = now.Height(), bottom = -1;
  for (int y = 0; y < now.Height(); ++y) {
    const auto a = now.Row(y);
    const auto b = before.Row(y);
    const auto first = std::mismatch(a.begin(), a.end(), b.begin());
    if (first.first == a.end()) continue;
    const auto last = std::mismatch(a.rbegin(), a.rend(), b.rbegin());
    left = std::min(left, static_cast<int>(first.first - a.begin()));
    right = std::max(right, static_cast<int>(a.rend() - last.first) - 1);
    top = std::min(top, y);
    bottom = y;
  }
  if (bottom < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

class GifAnimation : public Animation {
 public:
  GifAnimation(const std::string& path, const Adapter& adapter)
      : file_(path), aspect_(AspectByte(adapter.xAspect, adapter.yAspect)) {}
  ~GifAnimation() override {
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  }
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  void Shown(const Screen& screen, std::uint64_t since) override {
    const bool recoloured = !last_ || PaletteOf(screen) != PaletteOf(*last_);
    const Rectangle changed =
        recoloured ? Rectangle{0, 0, screen.Width(), screen.Height()} : Changed(screen, *last_);
    if (changed.width == 0) return;  // the frame shown goes on
    if (pending_) Put(*pending_, (since - pending_->since) * kCentisecondsPerFrame);
    pending_ = Frame{changed, Pixels(screen, changed), PaletteOf(screen), since};
    last_ = screen;
  }

  void Finish(const Screen& screen, std::uint64_t since) override {
    Shown(screen, since);  // the last frame, unless the one shown already was
    Put(*pending_, (since - pending_->since) * kCentisecondsPerFrame + kLastFrameHeld);
    int error = 0;
    const int closed = EGifCloseFile(gif_, &error);
    gif_ = nullptr;
    if (closed == GIF_ERROR) Fail(error);
    file_.Commit();
  }

 private:
  struct Frame {
    Rectangle place;
    std::vector<GifPixelType> pixels;
    Palette palette;
    std::uint64_t since;
  };

  // The pixel's width over its height, as (byte + 15) / 64; 49 for square pixels.
  static GifByteType AspectByte(std::uint16_t xAspect, std::uint16_t yAspect) {
    const long byte = std::lround(64.0 * xAspect / yAspect - 15);
    return static_cast<GifByteType>(std::clamp(byte, 1L, 255L));
  }

  static std::vector<GifPixelType> Pixels(const Screen& screen, const Rectangle& place) {
    std::vector<GifPixelType> pixels;
    pixels.reserve(static_cast<std::size_t>(place.width) * static_cast<std::size_t>(place.height));
    for (int y = place.top; y < place.top + place.height; ++y) {
      const auto row = screen.Row(y).subspan(static_cast<std::size_t>(place.left), static_cast<std::size_t>(place.width));
      pixels.insert(pixels.end(), row.begin(), row.end());
    }
    return pixels;
  }

  static ColorMapObject* MapOf(const Palette& palette) {
    ColorMapObject* map = GifMakeMapObject(16, nullptr);
    if (map == nullptr) throw std::bad_alloc();
    for (std::size_t i = 0; i < palette.size(); ++i) {
      map->Colors[i] = {static_cast<GifByteType>(palette[i] >> 16), static_cast<GifByteType>(palette[i] >> 8),
                        static_cast<GifByteType>(palette[i])};
    }
    return map;
  }

  static int WriteOut(GifFileType* gif, const GifByteType* data, int size) {
    auto* animation = static_cast<GifAnimation*>(gif->UserData);
    if (animation->file_.Write(data, static_cast<std::size_t>(size))) return size;
    animation->writeFailed_ = true;
    return 0;
  }

  // The header, the colours of the first frame and the loop, before the first frame.
  void Start(const Frame& first) {
    int error = 0;
    gif_ = EGifOpen(this, WriteOut, &error);
    if (gif_ == nullptr) Fail(error);
    EGifSetGifVersion(gif_, true);
    globalPalette_ = first.palette;
    ColorMapObject* map = MapOf(first.palette);
    gif_->AspectByte = aspect_;
    const int put = EGifPutScreenDesc(gif_, first.place.width, first.place.height, 4, 0, map);
    GifFreeMapObject(map);
    if (put == GIF_ERROR) Fail();
    static constexpr GifByteType kLooping[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static constexpr GifByteType kForEver[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, sizeof kLooping, kLooping) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, sizeof kForEver, kForEver) == GIF_ERROR || EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
      Fail();
    }
  }

  // A delay longer than a frame can hold goes on in frames of one unchanged pixel.
  void Put(const Frame& frame, std::uint64_t delay) {
    bool first = true;
    while (first || delay > 0) {
      const auto part = static_cast<int>(std::min<std::uint64_t>(delay, kLongestDelay));
      if (first) {
        PutDelay(frame, part);
      } else {
        const int end = (frame.place.height - 1) * frame.place.width;
        PutDelay(Frame{{frame.place.left, frame.place.top + frame.place.height - 1, 1, 1},
                       {frame.pixels[static_cast<std::size_t>(end)]}, frame.palette, frame.since},
                 part);
      }
      delay -= static_cast<std::uint64_t>(part);
      first = false;
    }
  }

  void PutDelay(const Frame& frame, int centiseconds) {
    if (gif_ == nullptr) Start(frame);
    const GraphicsControlBlock control{DISPOSE_DO_NOT, false, centiseconds, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    const auto size = static_cast<int>(EGifGCBToExtension(&control, extension));
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, size, extension) == GIF_ERROR) Fail();
    ColorMapObject* local = frame.palette == globalPalette_ ? nullptr : MapOf(frame.palette);
    const int put = EGifPutImageDesc(gif_, frame.place.left, frame.place.top, frame.place.width, frame.place.height, false, local);
    if (local != nullptr) GifFreeMapObject(local);
    if (put == GIF_ERROR) Fail();
    auto* pixels = const_cast<GifPixelType*>(frame.pixels.data());  // giflib only reads them
    for (int y = 0; y < frame.place.height; ++y) {
      if (EGifPutLine(gif_, pixels + static_cast<std::ptrdiff_t>(y) * frame.place.width, frame.place.width) == GIF_ERROR) Fail();
    }
  }

  // A failed write is told by the system's reason, through the file; anything else by giflib's.
  [[noreturn]] void Fail(int error) {
    if (writeFailed_) file_.Commit();  // throws
    throw std::runtime_error("cannot write " + QuotedPath(file_.Path()) + ": " + Escaped(GifErrorString(error)));
  }
  [[noreturn]] void Fail() { Fail(gif_->Error); }

  OutputFile file_;
  GifByteType aspect_;
  GifFileType* gif_ = nullptr;
  bool writeFailed_ = false;
  Palette globalPalette_{};
  std::optional<Screen> last_;      // as last shown
  std::optional<Frame> pending_;    // shown, its time not yet known
};

}  // namespace

std::unique_ptr<Animation> MakeAnimation(const std::string& path, const Adapter& adapter) {
  return std::make_unique<GifAnimation>(path, adapter);
}

}  // namespace platform
