#include "platform/desktop/window_core.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <utility>

#include "platform/desktop/window_layout.hpp"
#include "platform/desktop/window_pixels.hpp"
#include "platform/frame_rate.hpp"

namespace platform {

namespace {

constexpr int kKeyWaitMs = 10;
constexpr std::uint64_t kMessageMs = 4000;  // how long the title tells what a window key did
constexpr std::uint64_t kDrawingShare = 3;     // a frame's time to the drawing's between frames, at least

}  // namespace

WindowCore::WindowCore(const WindowHost& host, std::unique_ptr<WindowSystem> system) : host_(host), system_(std::move(system)) {}

void WindowCore::Open(const Screen& screen, const Adapter& adapter) {
  screen_ = &screen;
  adapter_ = adapter;
  shownScreen_ = ShownScreen(screen, adapter);
  title_ = WindowTitle(adapter, State());
  // Sized first for the desktop as it is known before there is a window, then, where the
  // window tells more (its frame, its display's density), sized again.
  WindowPlace place = FirstPlace(shownScreen_, system_->DesktopNow());
  system_->Create(title_, {place.width, place.height});
  place = FirstPlace(shownScreen_, system_->DesktopNow());
  system_->Place(place);
  Present();
}

// At most once a frame; and a frame that takes long to make (a large window filled smoothly)
// comes less often, so that the drawing keeps three quarters of the time at least.
void WindowCore::Changed() {
  stale_ = true;
  const std::uint64_t interval = std::max(static_cast<std::uint64_t>(kFrameMs), kDrawingShare * presentMs_);
  if (system_->NowMs() - lastPresentMs_ >= interval) Present();
}

void WindowCore::Present() {
  const std::uint64_t started = system_->NowMs();
  const ScreenLayout layout = LayoutIn(shownScreen_, system_->Inside(), host_.wholeScale);
  WindowPicture picture{{}, layout.width, layout.height, 1, 1, layout.left, layout.top};
  // The 16 colours looked up once, not each pixel's colour asked of the screen.
  std::array<std::uint32_t, 16> colours{};
  for (std::uint8_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000U | screen_->Shown(i);
  const auto shown = [&colours](std::uint8_t index) { return colours[index]; };
  switch (layout.way) {
    case ScreenLayout::Way::kWhole: {
      pixels_.resize(static_cast<std::size_t>(screen_->Width()) * static_cast<std::size_t>(screen_->Height()));
      auto next = pixels_.begin();
      for (int y = 0; y < screen_->Height(); ++y) {
        const std::span<const std::uint8_t> row = screen_->Row(y);
        next = std::transform(row.begin(), row.end(), next, shown);
      }
      picture.across = layout.width / screen_->Width();
      picture.down = layout.height / screen_->Height();
      picture.width = screen_->Width();
      picture.height = screen_->Height();
      break;
    }
    case ScreenLayout::Way::kSmooth:
      pixels_ = SmoothScreen(*screen_, layout.width, layout.height);
      break;
    case ScreenLayout::Way::kReduced: {
      const std::vector<std::uint8_t> indices = ReducedScreen(*screen_, layout.width, layout.height);
      pixels_.resize(indices.size());
      std::transform(indices.begin(), indices.end(), pixels_.begin(), shown);
      break;
    }
  }
  picture.pixels = pixels_;
  system_->Show(picture);
  lastPresentMs_ = system_->NowMs();
  presentMs_ = lastPresentMs_ - started;
  stale_ = false;
  if (!shown_ && host_.announce) Say("window shown");
  shown_ = true;
  HandleEvents();
}

void WindowCore::HandleEvents() {
  for (const WindowEvent& event : system_->Events()) {
    switch (event.kind) {
      case WindowEvent::Kind::kKey: {
        const KeyRole role = RoleOf(event.key, event.ctrl, event.alt);
        if (role == KeyRole::kForTheProgram) {
          keyWaiting_ = true;
        } else if (!event.repeated) {  // a window key held down acts once
          Act(role);
        }
        break;
      }
      case WindowEvent::Kind::kClosed:
        keyWaiting_ = true;
        break;
      case WindowEvent::Kind::kExposed:
        stale_ = true;
        break;
    }
  }
  if (!message_.empty() && system_->NowMs() >= messageUntilMs_) message_.clear();
  ShowTitle();
}

void WindowCore::Act(KeyRole role) {
  switch (role) {
    case KeyRole::kForTheProgram:
    case KeyRole::kNothing:
      break;
    case KeyRole::kToggleFullscreen:
      fullscreen_ = !fullscreen_;
      system_->SetFullscreen(fullscreen_);
      stale_ = true;
      break;
    case KeyRole::kWriteScreen:
      message_ = host_.writeScreen(*screen_, adapter_);
      messageUntilMs_ = system_->NowMs() + kMessageMs;
      Say(message_);
      break;
  }
}

std::string WindowCore::State() const {
  if (!message_.empty()) return message_;
  return finished_ ? "finished: press any key" : "drawing";
}

void WindowCore::ShowTitle() {
  std::string title = WindowTitle(adapter_, State());
  if (title == title_) return;
  title_ = std::move(title);
  system_->SetTitle(title_);
}

void WindowCore::Say(const std::string& line) {
  std::fprintf(stderr, "bgi: %s\n", line.c_str());
  std::fflush(stderr);
}

bool WindowCore::KeyWaiting() {
  if (stale_) Present();
  finished_ = true;  // once the last frame shows
  HandleEvents();
  if (stale_) Present();
  if (keyWaiting_) return true;
  system_->Wait(kKeyWaitMs);
  return false;
}

void WindowCore::Close() { system_.reset(); }

}  // namespace platform
