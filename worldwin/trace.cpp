#include "worldwin/trace.hpp"

#include <cstdio>
#include <stdexcept>

#include "worldwin/graphics_settings.hpp"
#include "worldwin/trace_report.hpp"

namespace worldwin {

namespace {

std::unique_ptr<TraceSink> trace;

}  // namespace

void TraceTo(std::unique_ptr<TraceSink> sink) { trace = std::move(sink); }

void FinishTrace() {
  const std::unique_ptr<TraceSink> finished = std::move(trace);
  if (finished) finished->Finish();
}

void Trace(WorldRoutine routine, Real x, Real y, std::uint16_t colour, std::int16_t column, std::int16_t row) {
  if (trace) [[unlikely]]
    trace->Record({routine, x, y, colour, column, row});
}

std::string TraceLine(const TracedCall& call) {
  static constexpr const char* kNames[] = {"WorldPutPixel", "WorldMoveTo", "WorldLineTo"};
  char line[80];
  const auto x = static_cast<unsigned long long>(call.x.Word());
  const auto y = static_cast<unsigned long long>(call.y.Word());
  const char* name = kNames[static_cast<int>(call.routine)];
  if (call.routine == WorldRoutine::PutPixel) {
    std::snprintf(line, sizeof line, "%s %012llX %012llX %u %d %d", name, x, y, unsigned{call.colour}, call.column, call.row);
  } else {
    std::snprintf(line, sizeof line, "%s %012llX %012llX %d %d", name, x, y, call.column, call.row);
  }
  return line;
}

namespace {

// The file's own message, "cannot write 'FILE': REASON", as a problem of the setting.
template <class Work>
auto AsSettingProblem(const Work& work) {
  try {
    return work();
  } catch (const std::runtime_error& failure) {
    throw std::runtime_error(platform::Problem(kTraceSetting, failure.what()));
  }
}

}  // namespace

TraceFile::TraceFile(const std::string& path)
    : file_(AsSettingProblem([&path] { return std::make_unique<platform::OutputFile>(path); })) {}

void TraceFile::Record(const TracedCall& call) {
  const std::string line = TraceLine(call) + "\n";
  file_->Write(line.data(), line.size());  // a failure is told when the trace finishes
}

void TraceFile::Finish() {
  AsSettingProblem([this] { file_->Commit(); });
}

}  // namespace worldwin
