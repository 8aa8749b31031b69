#include <memory>
#include <stdexcept>
#include <string>

#include "platform/graph.hpp"
#include "platform/output_file.hpp"
#include "worldwin/call_record.hpp"
#include "worldwin/graphics_settings.hpp"
#include "worldwin/worldwin.hpp"

namespace worldwin {

namespace {

ScreenMetrics screenMetrics;

// A trace that cannot be written is an error before anything is drawn; so is a trace that
// would be written into the snapshot's or the animation's file.
void StartCallRecord() {
  const auto path = platform::Read(kCallRecordSetting);
  if (!path) return;
  for (const platform::Setting& other : {platform::kSnapshotSetting, platform::kAnimationSetting}) {
    const auto otherPath = platform::Read(other);
    if (otherPath && platform::SameFile(*path, *otherPath)) {
      throw std::runtime_error(platform::Problem(kCallRecordSetting, platform::QuotedPath(*path) + " is the file " +
                                                                    std::string(other.variable) +
                                                                    " names too: one would overwrite the other"));
    }
  }
  RecordCallsTo(std::make_unique<CallRecordFile>(*path));
}

void RecordMetrics() {
  screenMetrics.MaxX = platform::GetMaxX();
  screenMetrics.MaxY = platform::GetMaxY();
  std::uint16_t xAspect = 0;
  std::uint16_t yAspect = 0;
  platform::GetAspectRatio(xAspect, yAspect);
  screenMetrics.AspectRatio = numeric::Extended(xAspect) / yAspect;
}

}  // namespace

const ScreenMetrics& Metrics() { return screenMetrics; }

void OpenGraphics(std::int16_t driver, std::int16_t mode, std::string_view driverPath) {
  StartCallRecord();
  platform::InitGraph(driver, mode, driverPath);
  RecordMetrics();
}

void OpenGraphics(std::int16_t driver, std::int16_t mode, std::unique_ptr<platform::Device> device) {
  StartCallRecord();
  platform::InitGraph(driver, mode, std::move(device));
  RecordMetrics();
}

void EndGraphics() {
  platform::SetColor(7);
  const auto X = static_cast<std::int16_t>(screenMetrics.MaxX);
  const auto Y = static_cast<std::int16_t>(screenMetrics.MaxY);
  const auto at = [](int v) { return static_cast<std::int16_t>(v); };
  platform::Line(at(X - 10), at(Y - 10), at(X - 10), at(Y - 30));
  platform::Line(at(X - 10), at(Y - 30), at(X - 30), at(Y - 30));
  platform::Line(at(X - 30), at(Y - 30), at(X - 30), at(Y - 10));
  platform::Line(at(X - 30), at(Y - 10), at(X - 10), at(Y - 10));
  platform::Line(at(X - 10), at(Y - 10), at(X - 30), at(Y - 30));
  platform::Line(at(X - 30), at(Y - 10), at(X - 10), at(Y - 30));
  // A trace that cannot be delivered costs nothing else: the wait and the screen's own output
  // go on, and every failure is told after.
  std::string failures;
  try {
    FinishCallRecord();
  } catch (const std::runtime_error& failure) {
    failures = failure.what();
  }
  while (!platform::KeyPressed()) {
  }
  try {
    platform::CloseGraph();
  } catch (const std::runtime_error& failure) {
    failures += (failures.empty() ? "" : "\n") + std::string(failure.what());
  }
  if (!failures.empty()) throw std::runtime_error(failures);
}

}  // namespace worldwin
