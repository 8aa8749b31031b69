#include "platform/desktop/window_core.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <utility>

#include "platform/desktop/window_layout.hpp"
#include "platform/desktop/window_pixels.hpp"
#include "platform/frame_rate.hpp"

namespace platform {

namespace {

constexpr int kKeyWaitMs = 10;
constexpr std::uint64_t kMessageMs = 4000;
constexpr double kSlowest = 1.0 / 64;  // of the pace set
constexpr double kFastest = 64;  // how long the title tells what a window key did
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
// comes less often, so that the drawing keeps three quarters of the time at least. A paced
// drawing's frames are shown by the waits between them instead, each once it is whole.
void WindowCore::Changed() {
  stale_ = true;
  const std::uint64_t interval = std::max(static_cast<std::uint64_t>(kFrameMs), kDrawingShare * presentMs_);
  if (!paced_ && system_->NowMs() - lastPresentMs_ >= interval) Present();
}

void WindowCore::Planned(const DrawingPlan& plan) {
  plan_ = plan;
  anchorPlanMs_ = 0;
  anchorMs_ = system_->NowMs();
}

double WindowCore::PlanMs() {
  return paused_ ? anchorPlanMs_ : anchorPlanMs_ + speed_ * static_cast<double>(system_->NowMs() - anchorMs_);
}

void WindowCore::Anchor() {
  anchorPlanMs_ = PlanMs();
  anchorMs_ = system_->NowMs();
}

std::chrono::steady_clock::time_point WindowCore::Now() {
  using Clock = std::chrono::steady_clock;
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(PlanMs())));
}

// Between a paced drawing's frames the window stays live: it shows what changed, acts on its
// own keys, tells the progress, and sleeps.
void WindowCore::WaitUntil(std::chrono::steady_clock::time_point deadline, std::uint64_t workDone) {
  paced_ = true;
  workDone_ = workDone;
  const double deadlineMs = std::chrono::duration<double, std::milli>(deadline.time_since_epoch()).count();
  for (;;) {
    if (stale_) Present();
    HandleEvents();
    if (stale_) Present();
    const double left = deadlineMs - PlanMs();
    if (closed_ || finishing_ || left <= 0) return;
    const double wall = paused_ ? kKeyWaitMs : std::ceil(left / speed_);
    system_->Wait(static_cast<int>(std::clamp(wall, 1.0, static_cast<double>(kKeyWaitMs))));
  }
}

void WindowCore::Present() {
  const std::uint64_t started = system_->NowMs();
  const ScreenLayout layout = LayoutIn(shownScreen_, system_->Inside(), host_.wholeScale);
  WindowPicture picture{{}, layout.width, layout.height, 1, 1, layout.left, layout.top};
  switch (layout.way) {
    case ScreenLayout::Way::kWhole:
    {
      // A paced drawing shows the whole screen up to 25 times a second: by its colours' table.
      std::array<std::uint32_t, 16> colours{};
      for (std::uint8_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000U | screen_->Shown(i);
      pixels_.resize(static_cast<std::size_t>(screen_->Width()) * static_cast<std::size_t>(screen_->Height()));
      for (int y = 0; y < screen_->Height(); ++y) {
        const std::span<const std::uint8_t> row = screen_->Row(y);
        std::transform(row.begin(), row.end(), pixels_.begin() + static_cast<std::ptrdiff_t>(y) * screen_->Width(),
                       [&colours](std::uint8_t index) { return colours[index & 0x0F]; });
      }
    }
      picture.across = layout.width / screen_->Width();
      picture.down = layout.height / screen_->Height();
      picture.width = screen_->Width();
      picture.height = screen_->Height();
      break;
    case ScreenLayout::Way::kSmooth:
      pixels_ = SmoothScreen(*screen_, layout.width, layout.height);
      break;
    case ScreenLayout::Way::kReduced: {
      std::array<std::uint32_t, 16> colours{};
      for (std::uint8_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000U | screen_->Shown(i);
      const std::vector<std::uint8_t> indices = ReducedScreen(*screen_, layout.width, layout.height);
      pixels_.resize(indices.size());
      std::transform(indices.begin(), indices.end(), pixels_.begin(), [&colours](std::uint8_t index) { return colours[index]; });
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
        closed_ = true;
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
    case KeyRole::kPause:
      if (!Pacing()) break;
      Anchor();
      paused_ = !paused_;
      break;
    case KeyRole::kStep:
      if (Pacing() && paused_) anchorPlanMs_ += static_cast<double>(plan_.time.count()) / plan_.lines;
      break;
    case KeyRole::kSlower:
    case KeyRole::kFaster:
      if (!Pacing()) break;
      Anchor();
      speed_ = std::clamp(role == KeyRole::kFaster ? speed_ * 2 : speed_ / 2, kSlowest, kFastest);
      message_ = speed_ >= 1 ? "pace x" + std::to_string(static_cast<int>(speed_))
                             : "pace x1/" + std::to_string(static_cast<int>(1 / speed_));
      messageUntilMs_ = system_->NowMs() + kMessageMs;
      break;
    case KeyRole::kFinishNow:
      if (Pacing()) finishing_ = true;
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
  if (finished_) return "finished: press any key";
  if (plan_.time.count() == 0) return "drawing";
  const bool columns = plan_.passes == 2 && 2 * workDone_ > plan_.work;
  const std::uint64_t percent = workDone_ * 100 / std::max<std::uint64_t>(plan_.work, 1);
  return std::string("drawing ") + (columns ? "columns " : "rows ") + std::to_string(percent) + "%" + (paused_ ? " (paused)" : "");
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
