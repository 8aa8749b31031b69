#include "platform/graph.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/animation.hpp"
#include "platform/display.hpp"
#include "platform/output_file.hpp"
#include "platform/timeline.hpp"
#include "platform/work_clock.hpp"
#include "platform/settings.hpp"
#include "platform/devices/snapshot/snapshot_device.hpp"

namespace platform {

namespace {

constexpr std::int16_t kDetect = 0;
constexpr std::int16_t kNotDetected = -2;
constexpr std::int16_t kDeviceError = -6;

// A watched drawing's time: each drawing call waits for the time of its work's frame.
struct Pacing {
  Timeline timeline;
  std::chrono::steady_clock::time_point start;
  std::uint64_t frame = 0;  // the frame reached
};

// The animation's frames, cut by the same work at the pace in force, or 10s.
struct Animating {
  std::unique_ptr<Animation> animation;
  Timeline timeline{1, kWatchedPace.lasting};
  std::uint64_t frame = 0;  // the frame reached
};

struct Graphics {
  bool open = false;
  Pace pace;
  std::optional<Pacing> pacing;
  std::optional<Animating> animating;
  Adapter adapter{};
  Screen screen;
  std::unique_ptr<Device> device;
  int x = 0;  // current position
  int y = 0;
  std::uint8_t colour = 15;
};

Graphics graphics;

// One line of the program's messages, written out at once.
void Say(std::FILE* stream, const std::string& line) {
  std::fputs((line + '\n').c_str(), stream);
  std::fflush(stream);
}

void Require() {
  if (graphics.open) return;
  Say(stdout, "BGI Error: Graphics not initialized (use InitGraph)");
  std::exit(1);
}

// Before a drawing call: its time comes. The animation's frame ends with the screen as it stands.
void Due() {
  if (graphics.animating) {
    Animating& animating = *graphics.animating;
    const std::uint64_t frame = animating.timeline.FrameOf(workDone);
    if (frame > animating.frame) {
      animating.animation->Shown(graphics.screen, animating.frame);
      animating.frame = frame;
    }
  }
  if (!graphics.pacing) return;
  Pacing& pacing = *graphics.pacing;
  const std::uint64_t frame = pacing.timeline.FrameOf(workDone);
  if (frame <= pacing.frame) return;
  pacing.frame = frame;
  graphics.device->WaitUntil(pacing.start + Timeline::TimeOf(frame), workDone);
}

void Drawn() { graphics.device->Changed(); }

std::optional<Adapter> ChooseAdapter(std::int16_t driver, const Settings& settings) {
  if (driver != kDetect) {
    Say(stderr, "bgi: graphics driver " + std::to_string(driver) + " is not available (0 detects the adapter)");
    return std::nullopt;
  }
  auto adapter = FindAdapter(settings.adapter);
  if (!adapter) {
    const std::string known = Join(kAdapterNames, ", ");
    Say(stderr, "bgi: " + Problem(kAdapterSetting, "unknown adapter " + Quoted(settings.adapter) + " (known: " + known + ")"));
  }
  return adapter;
}

std::unique_ptr<Device> ChooseDevice(const Settings& settings) {
  if (settings.snapshotPath) return std::make_unique<SnapshotDevice>(*settings.snapshotPath);
  return MakeDisplayDevice(settings);
}

// An animation that cannot be written is refused before anything is drawn, as the snapshot is;
// so is one that would be written into the snapshot's file.
std::unique_ptr<Animation> StartAnimation(const Settings& settings, const Adapter& adapter) {
  const std::string& path = *settings.animationPath;
  if (settings.snapshotPath && SameFile(path, *settings.snapshotPath)) {
    throw Device::Unavailable(Problem(kAnimationSetting, QuotedPath(path) + " is the file " + std::string(kSnapshotSetting.variable) +
                                                             " names too: one would overwrite the other"));
  }
  try {
    return MakeAnimation(path, adapter);
  } catch (const std::runtime_error& refused) {
    throw Device::Unavailable(Problem(kAnimationSetting, refused.what()));
  }
}

// The device is made only once the adapter is known: an unknown adapter is the one error told.
template <class MakeDevice>
void Enter(std::int16_t& driver, const MakeDevice& makeDevice) {
  Settings settings;
  try {
    settings = ReadSettings();
  } catch (const std::invalid_argument& bad) {
    Say(stderr, std::string("bgi: ") + bad.what());
    driver = kNotDetected;
    return;
  }
  const std::optional<Adapter> adapter = ChooseAdapter(driver, settings);
  if (!adapter) {
    driver = kNotDetected;
    return;
  }
  graphics.screen = Screen(adapter->maxX + 1, adapter->maxY + 1);
  std::unique_ptr<Device> device;
  std::optional<Animating> animating;
  try {
    if (settings.animationPath) animating = Animating{StartAnimation(settings, *adapter)};
    device = makeDevice(settings);
    device->Open(graphics.screen, *adapter);
  } catch (const Device::Unavailable& unavailable) {
    Say(stderr, std::string("bgi: ") + unavailable.what());
    if (!unavailable.hint.empty()) Say(stderr, "bgi: " + unavailable.hint);
    driver = kDeviceError;
    return;
  }
  graphics.open = true;
  graphics.pace = settings.pace.value_or(device->Watched() ? kWatchedPace : Pace::Instant());
  graphics.pacing.reset();
  graphics.animating = std::move(animating);
  workDone = 0;
  graphics.adapter = *adapter;
  graphics.device = std::move(device);
  graphics.x = graphics.y = 0;
  graphics.colour = 15;
}

}  // namespace

void InitGraph(std::int16_t& driver, std::int16_t& /*mode: one per adapter*/, std::string_view /*driverPath*/) {
  Enter(driver, ChooseDevice);
}

void InitGraph(std::int16_t& driver, std::int16_t& /*mode*/, std::unique_ptr<Device> device) {
  Enter(driver, [&device](const Settings&) { return std::move(device); });
}

void PlanWork(std::uint64_t total, std::uint32_t lines, std::uint8_t passes,
              const std::array<std::chrono::milliseconds, kPeriodPcs>& onPcs) {
  if (!graphics.open) return;
  if (graphics.animating) {
    const Pace pace = graphics.pace == Pace::Instant() ? kWatchedPace : graphics.pace;
    graphics.animating->timeline = Timeline(total, PaceTime(pace, onPcs));
  }
  if (!graphics.device->Watched() || graphics.pace == Pace::Instant()) return;
  const std::chrono::milliseconds time = PaceTime(graphics.pace, onPcs);
  graphics.device->Planned({total, time, lines, passes});
  graphics.pacing = Pacing{Timeline(total, time), graphics.device->Now()};
}

void CloseGraph() {
  if (!graphics.open) return;
  graphics.open = false;
  const std::unique_ptr<Device> device = std::move(graphics.device);
  std::optional<Animating> animating = std::move(graphics.animating);
  graphics.animating.reset();
  // Each output is delivered if it can be, and every failure told, one a line.
  std::string failures;
  if (animating) {
    try {
      animating->animation->Finish(graphics.screen, animating->frame);
    } catch (const std::runtime_error& failure) {
      failures = failure.what();
    }
  }
  try {
    device->Close();
  } catch (const std::runtime_error& failure) {
    failures += (failures.empty() ? "" : "\n") + std::string(failure.what());
  }
  if (!failures.empty()) throw std::runtime_error(failures);
}

void AbandonGraph() {
  graphics.open = false;
  graphics.animating.reset();
  graphics.device.reset();
}

std::uint16_t GetMaxX() { return graphics.open ? graphics.adapter.maxX : 0; }
std::uint16_t GetMaxY() { return graphics.open ? graphics.adapter.maxY : 0; }

void GetAspectRatio(std::uint16_t& xAspect, std::uint16_t& yAspect) {
  xAspect = graphics.open ? graphics.adapter.xAspect : 10000;
  yAspect = graphics.open ? graphics.adapter.yAspect : 10000;
}

void ClearDevice() {
  Require();
  Due();
  graphics.screen.Fill(0);
  graphics.x = graphics.y = 0;
  Drawn();
}

void SetBkColor(std::uint16_t colour) {
  Require();
  Due();
  graphics.screen.SetBackground(static_cast<std::uint8_t>(colour & 0x0F));
  Drawn();
}

void SetColor(std::uint16_t colour) {
  Require();
  graphics.colour = static_cast<std::uint8_t>(colour & 0x0F);
}

void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t colour) {
  Require();
  Due();
  graphics.screen.Set(x, y, static_cast<std::uint8_t>(colour & 0x0F));
  Drawn();
}

void MoveTo(std::int16_t x, std::int16_t y) {
  Require();
  graphics.x = x;
  graphics.y = y;
}

void LineTo(std::int16_t x, std::int16_t y) {
  Require();
  Due();
  graphics.screen.Line(graphics.x, graphics.y, x, y, graphics.colour);
  graphics.x = x;
  graphics.y = y;
  Drawn();
}

void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  Require();
  Due();
  graphics.screen.Line(x1, y1, x2, y2, graphics.colour);
  Drawn();
}

bool KeyPressed() {
  Require();
  return graphics.device->KeyWaiting();
}

}  // namespace platform
