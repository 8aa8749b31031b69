#include <cstdlib>
#include <memory>
#include <string>

#include "platform/graph.hpp"
#include "worldwin/trace.hpp"
#include "worldwin/worldwin.hpp"

namespace worldwin {

namespace {

ScreenMetrics screenMetrics;
std::unique_ptr<TraceFile> traceFile;

}  // namespace

const ScreenMetrics& Metrics() { return screenMetrics; }

void OpenGraphics(std::int16_t driver, std::int16_t mode, std::string_view driverPath) {
  // A trace that cannot be written is an error before anything is drawn.
  if (const char* tracePath = std::getenv("WORLDWIN_TRACE"); tracePath != nullptr && *tracePath != '\0') {
    traceFile = std::make_unique<TraceFile>(tracePath);
    SetTraceSink(traceFile.get());
  }
  platform::InitGraph(driver, mode, driverPath);
  screenMetrics.MaxX = platform::GetMaxX();
  screenMetrics.MaxY = platform::GetMaxY();
  std::uint16_t xAspect = 0;
  std::uint16_t yAspect = 0;
  platform::GetAspectRatio(xAspect, yAspect);
  screenMetrics.AspectRatio = numeric::Extended(xAspect) / yAspect;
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
  if (traceFile) {
    SetTraceSink(nullptr);
    const std::unique_ptr<TraceFile> finished = std::move(traceFile);
    finished->Finish();
  }
  while (!platform::KeyPressed()) {
  }
  platform::CloseGraph();
}

}  // namespace worldwin
