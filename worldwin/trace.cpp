#include "worldwin/trace.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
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

[[noreturn]] void Fail(const std::string& path, int error) {
  throw std::runtime_error(platform::Problem(kTraceSetting, "cannot write '" + path + "': " + std::strerror(error)));
}

}  // namespace

// Binary, so that each line ends in a bare LF wherever the program runs.
TraceFile::TraceFile(std::string path) : path_(std::move(path)), file_(std::fopen(path_.c_str(), "wb")) {
  if (file_ == nullptr) Fail(path_, errno);
}

TraceFile::~TraceFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void TraceFile::Record(const TracedCall& call) {
  const std::string line = TraceLine(call);
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
}

void TraceFile::Finish() {
  const bool lost = std::ferror(file_) != 0;
  const int closed = std::fclose(file_);
  const int error = errno;
  file_ = nullptr;
  if (lost || closed != 0) Fail(path_, lost ? EIO : error);
}

}  // namespace worldwin
